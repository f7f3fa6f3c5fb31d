#!/usr/bin/env bash
# Takes the browser screenshots of this folder with mouse and keyboard alone:
# pmvx under Xvfb with openbox on the bundled samples, a double click on the
# slide of logo_rle8.bmp (the Browser tool is selected), View > Zoom in 2X
# (Alt+V, 2), Edit > Copy to clipboard (Ctrl+Insert) with the image read back
# from the system clipboard by xclip and compared with the file, and Get
# information (Ctrl+I).  Needs xvfb, openbox, xdotool, xclip and imagemagick.
# Usage: docs/screenshots/take-browser.sh [build dir]
set -euo pipefail
. "$(dirname "$0")/screen.sh" :119 "$@"
copy_samples x/pics
start_screen
(cd "$work/x" && exec "$pmvx" pics) & app=$!; pids="$pids $app"
sleep 4
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
# Slide 6, logo_rle8.bmp, in the second row.
xdotool mousemove 370 490 click --repeat 2 --delay 80 1; sleep 2
browser=$(xdotool search --name '^PM Vexa - .*logo_rle8.bmp$' | head -1)
xdotool windowactivate --sync "$browser"
shot browser
xdotool key alt+v; sleep 0.8; xdotool key 2; sleep 1.5; shot browser-zoom2x
xdotool key ctrl+Insert; sleep 1.5
xclip -selection clipboard -t image/png -o > "$work/clip.png"
want=$(identify -format '%wx%h' "$work/x/pics/logo_rle8.bmp")
have=$(identify -format '%wx%h' "$work/clip.png")
differ=$(compare -metric AE "$work/clip.png" "$work/x/pics/logo_rle8.bmp" null: 2>&1 || true)
echo "clipboard image: $have (file: $want), pels that differ: $differ"
[[ $have == "$want" ]]
xdotool key ctrl+i; sleep 1.5; shot browser-information
xdotool key Return; sleep 0.5
