#!/usr/bin/env bash
# Draws the pictures of the main window and the update window with ImageMagick and writes them
# as PNG files (with alpha) into this folder. Each picture is drawn at a multiple of its size
# and scaled down, which gives smooth edges. Run it after changing a drawing:
#   resources/pictures/make-pictures.sh
# The PNG files are kept in the repository, so a build does not need ImageMagick.
#
#   check.png   45 x 46  green check mark in a round green button (library found)
#   cross.png   44 x 45  white cross in a round red button (library missing)
#   banner.png 250 x 37  the program's title in yellow letters on a transparent background
#   cone.png    92 x 86  orange-and-white traffic cone with cables (download running)
#   hint-texture.jpg 64 x 64  the hint windows' texture
set -euo pipefail
cd "$(dirname "$0")"

# A wrapper earlier on PATH may stand in for the real program; prefer the real one.
if [[ -n "${CONVERT:-}" ]]; then
  convert=$CONVERT
elif [[ -x /usr/bin/convert ]]; then
  convert=/usr/bin/convert
else
  convert=convert
fi
bold_font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')

# Strips the times and tool names that would make every run differ from the last.
finish() {
  "$convert" "$1" -strip -define png:exclude-chunks=date,time "PNG32:$2"
  rm -f "$1"
}

# round_button NAME WIDTH HEIGHT LIGHT DARK RIM SYMBOL-DRAWING
# A round glossy button drawn at 8x: a radial gradient lit from the upper left, a darker rim,
# a soft highlight on the upper half and a white symbol with a faint shadow.
round_button() {
  local name=$1 width=$2 height=$3 light=$4 dark=$5 rim=$6 symbol=$7
  local w=$(($2 * 8)) h=$(($3 * 8))
  local cx=$((w / 2)) cy=$((h / 2)) r=$(((w < h ? w : h) / 2 - 14))
  local tmp
  tmp=$(mktemp --suffix=.png)
  "$convert" \
    \( -size $((w * 3 / 2))x$((h * 3 / 2)) radial-gradient:"$light"-"$dark" \
       -crop ${w}x${h}+$((w * 3 / 8))+$((h * 3 / 8)) +repage -alpha set \) \
    \( -size ${w}x${h} xc:none -fill white -draw "circle $cx,$cy $cx,$((cy - r))" \) \
    -compose DstIn -composite \
    -compose Over -fill none -stroke "$rim" -strokewidth 10 \
    -draw "circle $cx,$cy $cx,$((cy - r + 5))" \
    -stroke 'rgba(255,255,255,0.55)' -strokewidth 4 \
    -draw "arc $((cx - r + 14)),$((cy - r + 14)) $((cx + r - 14)),$((cy + r - 14)) 200,250" \
    \( -size $((r * 3 / 2))x$((r * 4 / 5)) gradient:'rgba(255,255,255,0.70)'-'rgba(255,255,255,0.02)' \
       \( -size $((r * 3 / 2))x$((r * 4 / 5)) xc:none -fill white \
          -draw "ellipse $((r * 3 / 4)),$((r * 2 / 5)) $((r * 3 / 4 - 1)),$((r * 2 / 5 - 1)) 0,360" \) \
       -compose DstIn -composite \) \
    -geometry +$((cx - r * 3 / 4))+$((cy - r + 16)) -compose Over -composite \
    -fill none -stroke 'rgba(0,0,0,0.35)' -strokewidth 40 \
    -draw "stroke-linecap round stroke-linejoin round translate 0,7 $symbol" \
    -stroke white -strokewidth 36 -draw "stroke-linecap round stroke-linejoin round $symbol" \
    -filter Triangle -resize "${width}x${height}!" "$tmp"
  finish "$tmp" "$name"
}

round_button check.png 45 46 '#c4ff8c' '#136b16' '#0a420d' \
  'polyline 108,194 160,248 262,128'
round_button cross.png 44 45 '#ff9a84' '#9c0f0a' '#560604' \
  'line 120,124 232,236 line 232,124 120,236'

# The title banner, drawn at 4x: yellow letters, lighter at the top, with a dark brown outline
# and a soft shadow so that they stay legible on light and dark skins.
banner() {
  local w=1000 h=148 tmp title_at='+70+3' version_at='+748+-24'
  tmp=$(mktemp --suffix=.png)
  local text=(-pointsize 130 -annotate "$title_at" STROBIX -pointsize 54 -annotate "$version_at" V1.0)
  local canvas=(-size "${w}x${h}" xc:none -font "$bold_font" -gravity west)
  "$convert" \
    \( "${canvas[@]}" -fill '#2a1a00' -stroke '#2a1a00' -strokewidth 16 "${text[@]}" \
       -channel A -evaluate multiply 0.55 +channel -blur 0x7 -geometry +5+7 \) \
    \( "${canvas[@]}" -fill '#3a2600' -stroke '#3a2600' -strokewidth 14 "${text[@]}" \) \
    -compose Over -composite \
    \( -size ${w}x${h} gradient:'#fffbd0'-'#ffc000' -alpha set \
       \( "${canvas[@]}" -fill white -stroke none "${text[@]}" \) \
       -gravity center -compose DstIn -composite \) \
    -gravity center -compose Over -composite \
    -filter Triangle -resize 250x37! "$tmp"
  finish "$tmp" banner.png
}
banner

# The traffic cone, drawn at 4x: an orange cone with two white reflective bands, shaded from the
# upper left, on a square base, with a cable behind it and one lying in front ending in a plug.
cone() {
  local w=368 h=344 tmp
  local body='polygon 112,294 256,294 198,36 170,36'
  tmp=$(mktemp --suffix=.png)
  # A dark rubber cable with a thin highlight along its top, along a cubic Bezier curve.
  local back=(-fill none -stroke '#161616' -strokewidth 13 -draw 'bezier 6,176 90,118 270,214 330,150'
    -stroke '#6b6b6b' -strokewidth 3 -draw 'translate 0,-3 bezier 6,176 90,118 270,214 330,150')
  local front=(-fill none -stroke '#161616' -strokewidth 13 -draw 'bezier 20,300 70,352 290,350 318,300'
    -stroke '#6b6b6b' -strokewidth 3 -draw 'translate 0,-3 bezier 20,300 70,352 290,350 318,300')
  "$convert" -size ${w}x${h} xc:none \
    "${back[@]}" \
    -stroke none -fill '#9a9a9a' -draw 'roundrectangle 322,132 352,160 4,4' \
    -fill '#d8d8d8' -draw 'rectangle 352,138 364,142 rectangle 352,150 364,154' \
    -fill '#8e3305' -draw 'polygon 16,312 352,312 352,328 16,328' \
    -fill '#e0600f' -draw 'polygon 50,278 318,278 352,312 16,312' \
    -fill '#f07a22' -draw 'polygon 58,282 310,282 318,290 50,290' \
    -fill 'rgba(60,20,0,0.45)' -draw 'ellipse 190,296 86,10 0,360' \
    \( -size ${h}x${w} gradient:'#ffb868'-'#c54a06' -rotate -90 -alpha set \
       \( -size ${w}x${h} xc:none -fill white -draw "$body" -draw 'circle 184,40 184,28' \) \
       -compose DstIn -composite \) -compose Over -composite \
    \( -size ${h}x${w} gradient:'#ffffff'-'#c9c9c9' -rotate -90 -alpha set \
       \( -size ${w}x${h} xc:none -fill white -draw "$body" \
          \( -size ${w}x${h} xc:none -fill white \
             -draw 'rectangle 0,104 368,146 rectangle 0,196 368,242' \) \
          -compose DstIn -composite \) \
       -compose DstIn -composite \) -compose Over -composite \
    -stroke 'rgba(255,255,255,0.5)' -strokewidth 5 -draw 'line 160,80 128,270' \
    "${front[@]}" \
    -stroke none -fill '#9a9a9a' -draw 'roundrectangle 304,280 330,304 4,4' \
    -fill '#d8d8d8' -draw 'rectangle 312,266 316,280 rectangle 320,266 324,280' \
    -filter Triangle -resize 92x86! "$tmp"
  finish "$tmp" cone.png
}
cone

# Each picture must have exactly the size of the control that shows it (they are not stretched)
# and see-through corners, so that it sits on the skinned background without a box around it.
check_picture() {  # check_picture FILE WIDTH HEIGHT
  local size corner centre
  size=$("$convert" "$1" -format '%wx%h' info:)
  corner=$("$convert" "$1" -format '%[fx:int(255*p{0,0}.a)]' info:)
  centre=$("$convert" "$1" -format '%[fx:int(255*maxima.a)]' info:)
  if [[ $size != "$2x$3" || $corner != 0 || $centre != 255 ]]; then
    echo "make-pictures: $1 is $size with corner alpha $corner and top alpha $centre;" \
      "expected $2x$3, 0 and 255" >&2
    exit 1
  fi
}
# The hint windows' texture: a soft light-blue cloud, stored as a JPEG picture in the main
# window's form data.
hint_texture() {
  "$convert" -size 64x64 -seed 11 plasma:'#f4f8ff-#b8d0f0' -blur 0x3 -strip -quality 85 \
    hint-texture.jpg
}
hint_texture

check_picture check.png 45 46
check_picture cross.png 44 45
check_picture banner.png 250 37
check_picture cone.png 92 86
