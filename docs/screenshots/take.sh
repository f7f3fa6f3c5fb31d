#!/usr/bin/env bash
# Takes the screenshots of this folder: pmvx under Xvfb (with openbox for
# the title bars when it is installed) on the bundled samples plus one
# broken file, so that the work thread shows its per-file message.  Needs
# xvfb, xdotool and imagemagick.  Usage: docs/screenshots/take.sh [build dir]
set -euo pipefail
keep_logo=1
. "$(dirname "$0")/screen.sh" :97 "$@"
copy_samples pics
start_screen
head -c 300 /dev/zero | tr '\0' 'x' > "$work/pics/broken.gif"
win=770x580+125+92
(cd "$work" && exec "$pmvx" "$work/pics") & app=$!; pids="$pids $app"
sleep 0.7; shot logo 500x405+260+188
sleep 3; shot work-thread-dialog $win
xdotool mousemove 332 436 click 1; sleep 2; shot main-window $win
xdotool mousemove 149 124 click 1; sleep 0.5; shot main-window-file-menu $win
xdotool key Escape; xdotool mousemove 292 124 click 1; sleep 0.5
xdotool mousemove 397 235 click 1; sleep 0.7; shot about $win
xdotool mousemove 510 558 click 1; sleep 0.5
# Close: the unsaved slide group's question, answered Yes.
xdotool mousemove 878 105 click 1; sleep 0.7; xdotool mousemove 332 436 click 1

rc=0; wait "$app" || rc=$?; echo "pmvx ended with $rc"
