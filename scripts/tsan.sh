#!/usr/bin/env bash
# ThreadSanitizer run of the build paths that use several threads at once:
# the work thread's request tests (files decoded one at a time and by a pool
# of decoder threads) and a batch build of the sample images, several times
# over so that every decoder thread has work.  Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPMVX_TSAN=ON -DPMVX_WITH_QT=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_app_frame pmvx-batch >"$build/tsan-build.log" 2>&1 ||
  { tail -50 "$build/tsan-build.log" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TSAN_OPTIONS="halt_on_error=1 exitcode=66"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" "$work/images"
chmod 700 "$XDG_RUNTIME_DIR"
"$build/test_app_frame" --gtest_filter='*WorkThread*' >"$work/frame.log" 2>&1 || { cat "$work/frame.log" >&2; exit 1; }
for i in 1 2 3 4 5 6; do
  for f in samples/*; do cp "$f" "$work/images/$i-${f##*/}"; done
done
(cd "$work" && "$OLDPWD/$build/pmvx-batch" build "$work/images" --save "$work/group.vx1" --export "$work/group.bmp") ||
  { echo "tsan: the batch build failed" >&2; exit 1; }
echo "tsan: no data race in the work thread's tests and a parallel batch build"
