#!/usr/bin/env bash
# Takes the File > New screenshots of this folder with mouse and keyboard
# alone: pmvx under Xvfb with openbox on the bundled samples, Ctrl+N, Add
# more files (Alt+A, a double click into the folder, a click on Add), two
# names marked with the mouse, Mark all (Alt+M), Process (Enter), then Ctrl+N
# again with the group unsaved.  Needs xvfb, openbox, xdotool and
# imagemagick.  Usage: docs/screenshots/take-new.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pmvx=${1:-$root/build}/pmvx
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:118 XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
chmod 700 "$work"
mkdir -p "$XDG_CONFIG_HOME/pmvx" "$work/x/pics"
printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' > "$XDG_CONFIG_HOME/pmvx/settings.ini"
cp "$root"/samples/* "$work/x/pics/"
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 & pids="$!"
sleep 1
openbox >/dev/null 2>&1 & pids="$pids $!"
sleep 1
shot() { import -window root "$work/full.png"; convert "$work/full.png" -crop 770x580+125+92 +repage -colors 192 "PNG8:$out/$1.png"; }
(cd "$work/x" && exec "$pmvx") & app=$!; pids="$pids $app"
sleep 3
xdotool windowactivate --sync "$(xdotool search --name '^PM Vexa$' | head -1)"
xdotool key ctrl+n; sleep 1.5
xdotool key alt+a; sleep 1.5
xdotool mousemove 342 229 click --repeat 2 --delay 100 1; sleep 1; shot add-more-files
xdotool mousemove 771 487 click 1; sleep 1.5
xdotool mousemove 380 289 click 1; sleep 0.4; xdotool mousemove 380 374 click 1; sleep 0.8
xdotool key alt+m; sleep 1; shot new-dialog
xdotool key Return; sleep 3; shot new-dialog-built
xdotool key ctrl+n; sleep 1.2; shot replace-question
xdotool key Return; sleep 0.5
