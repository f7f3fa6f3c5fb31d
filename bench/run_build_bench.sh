#!/usr/bin/env bash
# Makes a folder of JPEG photos and times a slide group build of it by PM
# Vexa (headless), ImageMagick's montage and libvips, as ratios in one run.
#   bench/run_build_bench.sh [COUNT [WIDTHxHEIGHT]]   (default 200 1600x1200)
# The folder is kept in build-bench/bench-photos-COUNT-SIZE for later runs.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-200}
size=${2:-1600x1200}
build=${BUILD_DIR:-build-bench}
folder="$build/bench-photos-$count-$size"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPMVX_WERROR=OFF -DPMVX_WITH_QT=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_build_bench >"$build/bench-build.log" 2>&1 ||
  { cat "$build/bench-build.log" >&2; exit 1; }
if [[ ! -f "$folder/.complete" ]]; then
  rm -rf "$folder"
  mkdir -p "$folder"
  # One photo-like picture of twice the size; each file is a different
  # window of it, so no two files decode alike.
  w=${size%x*}
  h=${size#*x}
  convert -seed 11 -size "$((w / 4))x$((h / 4))" plasma:fractal -blur 0x1 \
    -resize "$((w * 2))x$((h * 2))!" -attenuate 0.4 +noise Gaussian "$folder/base.ppm"
  for ((i = 0; i < count; i++)); do
    x=$(((i * 37) % w))
    y=$(((i * 53) % h))
    printf -v name 'photo%04d.jpg' "$i"
    convert "$folder/base.ppm" -crop "${size}+${x}+${y}" +repage -quality 88 "$folder/$name"
  done
  rm "$folder/base.ppm"
  touch "$folder/.complete"
fi
"$build/bench_build_bench" "$folder" 4
