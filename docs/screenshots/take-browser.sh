#!/usr/bin/env bash
# Takes the browser screenshots of this folder with mouse and keyboard alone:
# pmvx under Xvfb with openbox on the bundled samples, a double click on the
# slide of logo_rle8.bmp (the Browser tool is selected), View > Zoom in 2X
# (Alt+V, 2), Edit > Copy to clipboard (Ctrl+Insert) with the image read back
# from the system clipboard by xclip and compared with the file, and Get
# information (Ctrl+I).  Needs xvfb, openbox, xdotool, xclip and imagemagick.
# Usage: docs/screenshots/take-browser.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pmvx=${1:-$root/build}/pmvx
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:119 XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
chmod 700 "$work"
mkdir -p "$XDG_CONFIG_HOME/pmvx" "$work/x/pics"
printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' > "$XDG_CONFIG_HOME/pmvx/settings.ini"
cp "$root"/samples/* "$work/x/pics/"
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 & pids="$!"
sleep 1
openbox >/dev/null 2>&1 & pids="$pids $!"
sleep 1
shot() { import -window root "$work/full.png"; convert "$work/full.png" -crop 770x580+125+92 +repage -colors 192 "PNG8:$out/$1.png"; }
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
