#!/usr/bin/env bash
# Takes the annotator's screenshots of this folder with mouse and keyboard
# alone: pmvx under Xvfb with openbox on the bundled samples, the Annotator
# tool selected (Alt+A), a double click on the first slide, two lines typed
# into the Annotator, OK (Tab, Enter), one line for the fourth slide, then
# New from the current directory (Ctrl+D, "Yes" to replacing the unsaved
# group) with the annotation line in the labels.  Needs xvfb, openbox,
# xdotool and imagemagick.
# Usage: docs/screenshots/take-annotator.sh [build dir]
set -euo pipefail
. "$(dirname "$0")/screen.sh" :122 "$@"
copy_samples pics
start_screen
# Labels: number, name, dimensions and the annotation line.
printf '[PMVexaProgram]\nPV_ProgramOptionsVersion=Version 1.00  (4/24/95)\nPV_ImageLabelOption=141\n' \
  > "$work/pics/PMVX.INI"
(cd "$work/pics" && exec "$pmvx" "$work/pics") & app=$!; pids="$pids $app"
sleep 3
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
xdotool key alt+a; sleep 0.5
xdotool mousemove 205 250 click --repeat 2 --delay 100 1; sleep 1.5
xdotool type --delay 40 'Harbour at dawn'; xdotool key Return; xdotool type --delay 40 'fishing boats, east pier'
sleep 0.5; shot annotator 640x400+192+184
xdotool key Tab Return; sleep 1
# A second slide gets a one-line annotation.
xdotool mousemove 690 272 click --repeat 2 --delay 100 1; sleep 1.5
xdotool type --delay 40 'Test card'; xdotool key Tab Return; sleep 1
xdotool key ctrl+d; sleep 1.2; xdotool key alt+y; sleep 3
shot annotated-slide-group 770x580+125+92
getfattr -d "$work/pics/gradient.jpg" "$work/pics/lines_1bit.tif" || true
xdotool key F3; sleep 0.8; xdotool key alt+y; sleep 0.5
