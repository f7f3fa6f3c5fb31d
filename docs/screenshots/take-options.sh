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
. "$(dirname "$0")/screen.sh" :120 "$@"
copy_samples pics
start_screen
(cd "$work/pics" && exec "$pmvx" .) & app=$!; pids="$pids $app"
sleep 4
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
xdotool key alt+o; sleep 0.5; xdotool key g; sleep 1.2
xdotool mousemove 337 455 click 1; sleep 0.3                    # the slider's arm
for _ in $(seq 15); do xdotool key Right; done; sleep 0.6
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
