#!/usr/bin/env bash
# The display killed during a build, again and again: each time pmvx must end
# by itself (its busy close: the work thread stopped and ended) without a
# crash, a sanitizer report or a hang.  Starts Xvfb with openbox on a display
# of its own, runs pmvx on a generated folder of photos, kills the X server
# once the build is under way and waits for the program to end.
#   scripts/xvfb-kill-during-build.sh [build-dir] [runs]
# With an ASan build (cmake -DPMVX_SANITIZE=ON) the sanitizer's report fails
# the run.  PMVX_KILL=TERM sends SIGTERM to pmvx instead of killing the X server.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
runs=${2:-20}
display=${PMVX_TEST_DISPLAY:-:117}
how=${PMVX_KILL:-X}
for tool in Xvfb openbox xdpyinfo xdotool convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/install-deps.sh)"; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=$work/photos
mkdir -p "$photos"
# Large enough photos that a build lasts some seconds.
convert -seed 7 -size 1600x1200 plasma:fractal -quality 88 "$photos/photo000.jpg"
for ((i = 1; i < 300; i++)); do cp "$photos/photo000.jpg" "$photos/photo$(printf %03d $i).jpg"; done
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pmvx" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' >"$XDG_CONFIG_HOME/pmvx/settings.ini"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
failed=0
for ((run = 1; run <= runs; run++)); do
  # -noreset: by default the server resets when its last client leaves, and
  # refuses connections for that moment; the probe below is such a client,
  # so pmvx, starting right after it, could find no display.
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display openbox >/dev/null 2>&1 &
  (cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec "$OLDPWD/$build/pmvx" "$photos" >"$work/out.txt" 2>&1) &
  pmvx=$!
  # Under way: the progress window is up beside the main window; then a
  # moment more, a little longer each run, so the end meets the build at
  # different points.
  for _ in $(seq 300); do
    [ "$(DISPLAY=$display xdotool search --onlyvisible --name '^PM Vexa$' 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  sleep "0.$((run % 10))"
  if [ "$how" = TERM ]; then kill -TERM "$pmvx"; else kill -KILL "$xvfb"; fi
  ended=0
  for _ in $(seq 600); do kill -0 "$pmvx" 2>/dev/null || { ended=1; break; }; sleep 0.1; done
  if [ $ended = 0 ]; then
    echo "run $run: pmvx did not end"; kill -KILL "$pmvx"; failed=$((failed + 1))
  fi
  wait "$pmvx"; rc=$?
  kill -KILL "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  if [ $rc -ge 128 ] || grep -Eq 'AddressSanitizer|runtime error|double free|corrupted|Segmentation' "$work/out.txt"; then
    echo "run $run: exit $rc"; cat "$work/out.txt"; failed=$((failed + 1))
  else
    echo "run $run: ended, exit $rc"; [ -n "${PMVX_KILL_VERBOSE:-}" ] && cat "$work/out.txt"
  fi
done
echo "$((runs - failed)) of $runs runs ended cleanly"
[ $failed = 0 ]
