#!/usr/bin/env bash
# Takes the File > New screenshots of this folder with mouse and keyboard
# alone: pmvx under Xvfb with openbox on the bundled samples, Ctrl+N, Add
# more files (Alt+A, a double click into the folder, a click on Add), two
# names marked with the mouse, Mark all (Alt+M), Tab out of the list (Enter in
# a list is the list's own) and Process (Enter), then Ctrl+N again with the
# group unsaved.  Needs xvfb, openbox, xdotool and
# imagemagick.  Usage: docs/screenshots/take-new.sh [build dir]
set -euo pipefail
. "$(dirname "$0")/screen.sh" :118 "$@"
copy_samples x/pics
start_screen
(cd "$work/x" && exec "$pmvx") & app=$!; pids="$pids $app"
sleep 3
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
xdotool key ctrl+n; sleep 1.5
xdotool key alt+a; sleep 1.5
xdotool mousemove 342 229 click --repeat 2 --delay 100 1; sleep 1; shot add-more-files
xdotool mousemove 771 487 click 1; sleep 1.5
xdotool mousemove 380 289 click 1; sleep 0.4; xdotool mousemove 380 374 click 1; sleep 0.8
xdotool key alt+m; sleep 1; shot new-dialog
xdotool key Tab Return; sleep 3; shot new-dialog-built
xdotool key ctrl+n; sleep 1.2; shot replace-question
xdotool key Return; sleep 0.5
