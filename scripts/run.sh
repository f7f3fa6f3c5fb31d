#!/usr/bin/env bash
# Installs what is missing, builds PM Vexa and shows a slide group of the
# bundled sample images.  Without a display (no DISPLAY or WAYLAND_DISPLAY) the
# headless batch tool builds the same slide group and exports it instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x "$build/pmvx" ]]; then
  exec "$build/pmvx" "$@" samples
fi
mkdir -p out
if [[ -x "$build/pmvx-batch" ]]; then
  "$build/pmvx-batch" build samples --save out/samples.vx1 --export out/samples.bmp --format win3 "$@"
  echo "No display: the slide group of samples/ was saved as out/samples.vx1 and exported as out/samples.bmp."
  exit 0
fi
echo "pmvx-batch was not built" >&2
exit 1
