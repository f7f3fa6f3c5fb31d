#!/usr/bin/env bash
# Dialogs answered by a person's keys on a real X server: starts Xvfb with
# openbox on a display of its own, runs the keyboard test on the xcb
# platform and presses its keys with xdotool (see
# tests/view_qt_x11/keyboard_x11_test.cpp for what it expects).  Checks
# that the window manager sees the dialogs as dialogs without minimise and
# maximise.  Screenshots go to $SHOTS (default: a temporary folder).
#   scripts/xvfb-keyboard.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
display=${PMVX_TEST_DISPLAY:-:117}
shots=${SHOTS:-$(mktemp -d)}
for tool in Xvfb openbox xdotool xprop import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/install-deps.sh)"; exit 2; }
done
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# -noreset: the server would reset when the probe below leaves it, refusing
# the window manager that connects at that moment.
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
# The window manager is there once it has put up its check window.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

PMVX_X11_DRIVE=1 QT_QPA_PLATFORM=xcb "$build/test_view_qt_x11" >"$work/test.log" 2>&1 &
test=$!

# Waits for a window of that title, makes it active, returns its id.
window() {
  local id
  id=$(xdotool search --sync --onlyvisible --limit 1 --name "^$1\$")
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  echo "$id"
}
wait_step() { for _ in $(seq 300); do grep -q "step $1" "$work/test.log" && return 0; sleep 0.1; done; return 1; }
allowed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS; }
# A dialog window: the dialog type, no maximise, and Motif hints that ask
# for neither a minimise nor a maximise function or button.  (Openbox
# offers minimise for every dialog whatever its hints say.)
check_dialog() {
  local props
  props=$(allowed "$1")
  echo "$props"
  grep -q _NET_WM_WINDOW_TYPE_DIALOG <<<"$props" || { echo "not a dialog window"; return 1; }
  if grep -q _NET_WM_ACTION_MAXIMIZE <<<"$props"; then echo "maximise offered"; return 1; fi
  local hints
  hints=$(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$props")
  IFS=', ' read -r -a h <<<"$hints"
  (( (h[1] & 0x18) == 0 && (h[2] & 0x60) == 0 )) || { echo "minimise or maximise asked for"; return 1; }
}
fail=0

wait_step dialog
w=$(window "Keyboard check")
check_dialog "$w" || fail=1
xdotool type --delay 30 "Hello world"
xdotool key Tab Right Right Right
sleep 0.3
import -window root "$shots/keyboard-dialog.png"
xdotool key Return

wait_step box-enter
w=$(window "PM Vexa")
check_dialog "$w" || fail=1
import -window root "$shots/message-box.png"
xdotool key Return
wait_step box-esc
window "PM Vexa" >/dev/null
xdotool key Escape
wait_step message-esc
window "Message" >/dev/null
xdotool key Escape

for _ in $(seq 300); do kill -0 "$test" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$test" 2>/dev/null; then echo "the test did not end"; kill "$test"; fail=1; fi
wait "$test" || fail=1
cat "$work/test.log"
echo "screenshots in $shots"
exit $fail
