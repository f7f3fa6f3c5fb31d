#!/usr/bin/env bash
# Takes the printing screenshots: the Print dialog on a private CUPS
# scheduler's default queue, the queue's job properties, and the first page
# that queue printed (rendered with Ghostscript).  Needs root (for cupsd),
# xvfb, openbox, xdotool, imagemagick and ghostscript.
# Usage: docs/screenshots/take-print.sh [build dir]
set -euo pipefail
. "$(dirname "$0")/screen.sh" :98 "$@"
stop_scheduler() { "$root/scripts/test-cupsd.sh" stop "$work/cupsd"; }
on_exit=stop_scheduler
"$root/scripts/test-cupsd.sh" start "$work/cupsd"
[[ -S $work/cupsd/cups.sock ]] || { echo "no scheduler, no screenshots"; exit 1; }
export CUPS_SERVER=$work/cupsd/cups.sock
start_screen
# The active window with its frame, cropped from the screen.
shot() {
  eval "$(xdotool getactivewindow getwindowgeometry --shell)"
  import -window root "$work/full.png"
  convert "$work/full.png" -crop "$((WIDTH + 2))x$((HEIGHT + 24))+$((X - 1))+$((Y - 46))" +repage -colors 192 \
    "PNG8:$out/$1.png"
}
(cd "$work" && exec "$build/pmvx" "$root/samples") & app=$!; pids="$pids $app"
sleep 3
xdotool search --name '^PM Vexa$' windowactivate --sync
xdotool key ctrl+p; sleep 1.5; shot print-dialog
xdotool key alt+r; sleep 1.5; shot job-properties
xdotool key Escape; sleep 0.5
# Esc may reach the Print dialog too; then Print is chosen again.
xdotool search --name '^Print$' >/dev/null || { xdotool key ctrl+p; sleep 1.5; }
xdotool search --name '^Print$' windowactivate --sync key alt+p; sleep 1
for _ in $(seq 100); do [[ -s $work/cupsd/out/colour.ps ]] && ! lpstat -o colour | grep -q . && break; sleep 0.2; done
gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=png16m -r40 -o "$work/page.png" "$work/cupsd/out/colour.ps"
convert "$work/page.png" -bordercolor '#888' -border 1 -colors 192 "PNG8:$out/printed-page.png"
xdotool search --name '^PM Vexa$' windowactivate --sync key alt+F4; sleep 1
# The unsaved slide group's question, answered Yes.
xdotool key alt+y
wait "$app" || true
