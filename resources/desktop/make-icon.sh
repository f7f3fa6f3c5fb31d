#!/usr/bin/env bash
# Draws the program's icon, a slide group in small: a grey frame holding
# three by three bevelled slides of different colours, each with a label
# line below its picture.  Writes pmvx.png (128 x 128) beside this script.
set -euo pipefail
cd "$(dirname "$0")"
args=(-size 128x128 xc:none -fill '#c8c8c8' -stroke '#505050' -strokewidth 2
      -draw 'roundrectangle 4,4 123,123 8,8')
colors=('#3060c0' '#c03030' '#30a040' '#d0a020' '#8040b0' '#2090a0' '#e06020' '#607080' '#a03070')
i=0
for row in 0 1 2; do
  for col in 0 1 2; do
    x=$((12 + col * 36)); y=$((12 + row * 36))
    args+=(-stroke none -fill white -draw "rectangle $x,$y $((x + 31)),$((y + 31))"
           -fill '#808080' -draw "rectangle $((x + 2)),$((y + 2)) $((x + 31)),$((y + 31))"
           -fill '#f0f0f0' -draw "rectangle $((x + 2)),$((y + 2)) $((x + 29)),$((y + 29))"
           -fill "${colors[i]}" -draw "rectangle $((x + 5)),$((y + 5)) $((x + 26)),$((y + 20))"
           -fill '#404040' -draw "rectangle $((x + 6)),$((y + 24)) $((x + 22)),$((y + 25))")
    i=$((i + 1))
  done
done
convert "${args[@]}" -strip PNG32:pmvx.png
