#!/usr/bin/env bash
# Draws the program's icon for the desktop's menu with ImageMagick and writes project1.png
# (128 x 128, with alpha) into this folder: a satellite dish in the program's yellow on a round
# dark-green button, in the style of the windows' pictures. Run it after changing the drawing:
#   resources/desktop/make-icon.sh
# The PNG file is kept in the repository, so neither a build nor an install needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"

if [[ -n "${CONVERT:-}" ]]; then
  convert=$CONVERT
elif [[ -x /usr/bin/convert ]]; then
  convert=/usr/bin/convert
else
  convert=convert
fi

# Drawn at 8x (1024 x 1024) and scaled down for smooth edges.
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
"$convert" -size 1024x1024 xc:none \
  \( -size 1536x1536 radial-gradient:'#3f9a3a'-'#06260a' -crop 1024x1024+192+192 +repage \
     \( -size 1024x1024 xc:none -fill white -draw 'circle 512,512 512,40' \) \
     -compose DstIn -composite \) -compose Over -composite \
  -fill none -stroke '#0a420d' -strokewidth 24 -draw 'circle 512,512 512,52' \
  -stroke 'rgba(255,255,255,0.45)' -strokewidth 12 -draw 'arc 150,150 874,874 200,250' \
  -stroke none -fill 'rgba(0,0,0,0.35)' \
  -draw 'push graphic-context translate 462,586 rotate 45 ellipse 0,0 250,95 0,360 pop graphic-context' \
  -fill '#7a5200' -draw 'polygon 420,600 350,850 570,850 500,600' \
  -fill '#ffd21a' -stroke '#7a5200' -strokewidth 14 \
  -draw 'push graphic-context translate 450,570 rotate 45 ellipse 0,0 250,95 0,360 pop graphic-context' \
  -fill none -stroke '#7a5200' -strokewidth 34 -draw 'stroke-linecap round line 450,570 640,380' \
  -fill '#ffd21a' -stroke '#7a5200' -strokewidth 12 -draw 'circle 640,380 640,336' \
  -fill none -stroke 'rgba(255,255,255,0.9)' -strokewidth 26 \
  -draw 'stroke-linecap round arc 620,200 820,400 260,350' \
  -draw 'stroke-linecap round arc 560,140 880,460 260,350' \
  -filter Triangle -resize 128x128 "$tmp"
"$convert" "$tmp" -strip -define png:exclude-chunks=date,time PNG32:project1.png
