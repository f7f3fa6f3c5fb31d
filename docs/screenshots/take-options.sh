#!/usr/bin/env bash
# Takes the option dialogs' screenshots of this folder with mouse and
# keyboard alone: pmvx under Xvfb with openbox on the bundled samples; the
# slide group options (Alt+O, G) with the width slider moved to 1040 by the
# arrow keys; the slide options (Alt+O, O) with the file type and size lines
# turned on, boxes of 120 pels and dark blue labels, and the sample drawn
# again (Alt+P); then the slide group built anew from the current directory
# (Ctrl+D) with those options.  Needs xvfb, openbox, xdotool and
# imagemagick.  Usage: docs/screenshots/take-options.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pmvx=${1:-$root/build}/pmvx
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:120 XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
chmod 700 "$work"
mkdir -p "$XDG_CONFIG_HOME/pmvx" "$work/pics"
printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' > "$XDG_CONFIG_HOME/pmvx/settings.ini"
cp "$root"/samples/* "$work/pics/"
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 & pids="$!"
sleep 1
openbox >/dev/null 2>&1 & pids="$pids $!"
sleep 1
shot() { import -window root "$work/full.png"; convert "$work/full.png" -crop "$2" +repage -colors 192 "PNG8:$out/$1.png"; }
(cd "$work/pics" && exec "$pmvx" .) & app=$!; pids="$pids $app"
sleep 4
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
xdotool key alt+o; sleep 0.5; xdotool key g; sleep 1.2
xdotool mousemove 337 455 click 1; sleep 0.3                    # the slider's arm
for i in $(seq 15); do xdotool key Right; done; sleep 0.6
shot slide-group-options 484x386+270+200
xdotool key Return; sleep 0.7
xdotool key alt+o; sleep 0.5; xdotool key o; sleep 1.5
xdotool mousemove 424 320 click 1; sleep 0.2                    # File type
xdotool mousemove 424 344 click 1; sleep 0.2                    # File size
xdotool mousemove 512 260 click 1; sleep 0.2                    # the box size
xdotool key ctrl+a; xdotool type 120; xdotool key Tab; sleep 0.3
xdotool mousemove 490 494 click 1; sleep 0.5                    # the colour list
xdotool mousemove 452 604 click 1; sleep 0.4                    # Dark Blue
xdotool key alt+p; sleep 1
shot slide-options 512x446+256+172
xdotool key Return; sleep 0.7
xdotool key ctrl+d; sleep 0.7; xdotool key alt+y; sleep 4      # replace the unsaved group
shot built-after-options 770x580+125+92
xdotool key F3; sleep 0.7; xdotool key alt+y
rc=0; wait "$app" || rc=$?; echo "pmvx ended with $rc"
