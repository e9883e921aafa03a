#!/usr/bin/env bash
# Prints a picture as the binary value of a form-data picture property: the graphic class name
# as a short string (length byte, then the name), then the file's bytes, in hex digits, 64 to a
# line, each line indented by INDENT blanks. Used to write the pictures into the form data:
#   resources/forms/picture-data.sh TPngImage resources/pictures/check.png 6
set -euo pipefail
class=$1 file=$2 indent=${3:-6}
pad=$(printf '%*s' "$indent" '')
{
  printf '%02X' "${#class}"
  printf '%s' "$class" | od -An -v -tx1 | tr -d ' \n' | tr 'a-f' 'A-F'
  od -An -v -tx1 "$file" | tr -d ' \n' | tr 'a-f' 'A-F'
} | fold -w 64 | sed "s/^/$pad/"
echo
