#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer and runs each for a short
# while (seconds per target: first argument, default 60) on its fixtures.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -DPMVX_FUZZ=ON -DPMVX_WITH_QT=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
  -DCMAKE_C_FLAGS="-fsanitize=address,undefined,fuzzer-no-link" >/dev/null
targets=$(cd fuzz && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
[[ -n "$targets" ]] || { echo "no fuzz targets"; exit 0; }
cmake --build "$build" -j"$(nproc)" --target $targets
for t in $targets; do
  name=${t#fuzz_}
  corpus=$(mktemp -d)
  for d in "tests/data/$name" "tests/data/${name%%_*}" "fuzz/crashers/$name"; do
    [[ -d $d ]] && find "$d" -type f -size -200k -exec cp -t "$corpus" {} + 2>/dev/null || true
  done
  echo "== $t for ${secs}s"
  ASAN_OPTIONS=detect_leaks=1 "$build/$t" -max_total_time="$secs" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 "$corpus" -print_final_stats=0 2>&1 | tail -n 3
  rm -rf "$corpus"
done
