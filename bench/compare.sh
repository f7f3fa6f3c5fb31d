#!/usr/bin/env bash
# Times a slide group build by pmvx-batch against what a user would pick
# instead, on the same files, and prints one table of ratios and peak memory.
#
#   bench/compare.sh [PHOTOS [SMALL]]     (default 200 photos, 200 small files)
#
# Corpora (made once, kept in build-bench/compare-corpus):
#   photos  PHOTOS photo-like 3000x2000 JPEG files of about 2 MB
#   small   SMALL 640x480 files, GIF, BMP, PCX and TIFF in turn
# Contenders, interleaved, median of three runs, first pinned to one core and
# then on every core of the machine:
#   djpeg       a plain djpeg loop at full size (the photos' reference, 1.00)
#   djpeg 1/8   the same loop with -scale 1/8
#   vips        vipsthumbnail of each file, then vips arrayjoin of the thumbnails
#   montage     ImageMagick montage (with -define jpeg:size for the photos)
#   pmvx        pmvx-batch build --export, full-size decoding
#   pmvx fast   the same with the fastest slide quality (reduced-size JPEG)
#   netpbm      giftopnm, bmptopnm, pcxtoppm, tifftopnm loop (the small files'
#               reference, 1.00)
# On every core the loops run as that many parallel processes (xargs -P).
set -euo pipefail
cd "$(dirname "$0")/.."
cPhotos=${1:-200}
cSmall=${2:-200}
build=${BUILD_DIR:-build-bench}
corpus="$build/compare-corpus"
cores=$(nproc)
rounds=3

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPMVX_WERROR=OFF -DPMVX_WITH_QT=OFF >/dev/null
cmake --build "$build" -j"$cores" --target pmvx-batch >"$build/compare-build.log" 2>&1 ||
  { cat "$build/compare-build.log" >&2; exit 1; }
batch="$PWD/$build/pmvx-batch"

make_photos() {
  local dir="$corpus/photos-$cPhotos"
  [[ -f $dir/.complete ]] && return
  rm -rf "$dir"
  mkdir -p "$dir"
  # One noisy photo-like picture larger than a photo; each file is another
  # window of it, so no two files decode alike.
  convert -seed 7 -size 750x500 plasma:fractal -blur 0x1 -resize 3600x2400! \
    -attenuate 0.6 +noise Gaussian "$dir/base.ppm"
  seq 0 $((cPhotos - 1)) | xargs -P "$cores" -I{} sh -c \
    'i={}; convert "$1/base.ppm" -crop "3000x2000+$(( (i * 37) % 600 ))+$(( (i * 53) % 400 ))" +repage \
       -quality 92 "$1/$(printf photo%04d.jpg "$i")"' _ "$dir"
  rm "$dir/base.ppm"
  touch "$dir/.complete"
}

make_small() {
  local dir="$corpus/small-$cSmall"
  [[ -f $dir/.complete ]] && return
  rm -rf "$dir"
  mkdir -p "$dir"
  convert -seed 5 -size 640x480 plasma:fractal -blur 0x1 -depth 8 "$dir/base.ppm"
  local exts=(gif bmp pcx tif)
  for ((i = 0; i < cSmall; i++)); do
    local ext=${exts[i % 4]} out
    printf -v out '%s/small%04d.%s' "$dir" "$i" "$ext"
    case $ext in
      gif) convert "$dir/base.ppm" -roll "+$i+0" -colors 256 "$out" ;;
      bmp) convert "$dir/base.ppm" -roll "+$i+0" "BMP3:$out" ;;
      pcx) convert "$dir/base.ppm" -roll "+$i+0" "$out" ;;
      tif) convert "$dir/base.ppm" -roll "+$i+0" -compress lzw "$out" ;;
    esac
  done
  rm "$dir/base.ppm"
  touch "$dir/.complete"
}

make_photos
make_small
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cfg" "$work/full" "$work/fast"
version="Version 1.00  (4/24/95)"
printf '[PMVexaProgram]\nPV_ProgramOptionsVersion=%s\nPV_ThumbnailQualityOption=10\n' "$version" >"$work/full/PMVX.INI"
printf '[PMVexaProgram]\nPV_ProgramOptionsVersion=%s\nPV_ThumbnailQualityOption=30\n' "$version" >"$work/fast/PMVX.INI"

# The commands of one contender over one folder, with P parallel processes
# for the loops.  Each prints nothing; the output goes to $work.
run() {  # NAME DIR P
  local name=$1 dir=$2 p=$3
  case $name in
    djpeg) find "$dir" -name '*.jpg' -print0 | xargs -0 -P "$p" -n 8 sh -c 'for f; do djpeg "$f" >/dev/null; done' _ ;;
    djpeg8) find "$dir" -name '*.jpg' -print0 | xargs -0 -P "$p" -n 8 sh -c 'for f; do djpeg -scale 1/8 "$f" >/dev/null; done' _ ;;
    netpbm)
      find "$dir" -type f ! -name '.*' -print0 | xargs -0 -P "$p" -n 8 sh -c 'for f; do
        case $f in *.gif) giftopnm "$f" ;; *.bmp) bmptopnm "$f" ;; *.pcx) pcxtoppm "$f" ;; *.tif) tifftopnm "$f" ;; esac >/dev/null 2>&1
      done' _ ;;
    vips)
      rm -rf "$work/v" && mkdir "$work/v"
      find "$dir" -type f ! -name '.*' -print0 | xargs -0 -P "$p" -n 8 vipsthumbnail -s 145 -o "$work/v/%s.v"
      vips arrayjoin "$(ls "$work"/v/*.v | tr '\n' ' ')" "$work/vips.v" --across 5 ;;
    montage)
      local def=()
      [[ $dir == *photos* ]] && def=(-define jpeg:size=290x290)
      montage "${def[@]}" "$dir"/*.* -geometry 145x145+8+8 -tile 5x "$work/montage.bmp" ;;
    pmvx) (cd "$work/full" && XDG_CONFIG_HOME="$work/cfg" "$batch" build "$dir" --export "$work/pmvx.bmp" >/dev/null 2>&1) ;;
    pmvxfast) (cd "$work/fast" && XDG_CONFIG_HOME="$work/cfg" "$batch" build "$dir" --export "$work/pmvx.bmp" >/dev/null 2>&1) ;;
  esac
}

# Seconds and peak kilobytes of one run.
measure() {  # CPUS NAME DIR P
  local cpus=$1
  shift
  # A contender that reports a failure still has its time taken.
  /usr/bin/time -f '%e %M' -o "$work/time" taskset -c "$cpus" \
    bash -c "$(declare -f run); work='$work' batch='$batch' run $*" || true
  tail -n 1 "$work/time"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A seconds peak
photos="$PWD/$corpus/photos-$cPhotos"
small="$PWD/$corpus/small-$cSmall"
for mode in one all; do
  if [[ $mode == one ]]; then cpus=0 p=1; else cpus=0-$((cores - 1)) p=$cores; fi
  for ((r = 0; r < rounds; r++)); do
    for c in djpeg djpeg8 vips montage pmvx pmvxfast; do
      read -r s m < <(measure "$cpus" "$c" "$photos" "$p")
      seconds[$mode,photos,$c]+="$s "
      [[ ${peak[$mode,photos,$c]:-0} -lt $m ]] && peak[$mode,photos,$c]=$m
    done
    for c in netpbm vips montage pmvx; do
      read -r s m < <(measure "$cpus" "$c" "$small" "$p")
      seconds[$mode,small,$c]+="$s "
      [[ ${peak[$mode,small,$c]:-0} -lt $m ]] && peak[$mode,small,$c]=$m
    done
  done
done

med() { tr ' ' '\n' <<<"${seconds[$1]}" | grep . | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ref1=$(med one,photos,djpeg)
refall=$(med all,photos,djpeg)
refsmall=$(med one,small,netpbm)
refsmallall=$(med all,small,netpbm)
printf '%d photos of 3000x2000, %d small files of 640x480; %d cores; median of %d\n' "$cPhotos" "$cSmall" "$cores" "$rounds"
printf 'ratios of wall time to the djpeg loop (photos) and the netpbm loop (small files)\n\n'
printf '| contender | photos, 1 core | photos, %d cores | small, 1 core | small, %d cores | peak memory (photos) |\n' "$cores" "$cores"
printf '|---|---|---|---|---|---|\n'
for c in djpeg djpeg8 vips montage pmvx pmvxfast netpbm; do
  label=$c
  case $c in djpeg) label='`djpeg` full size' ;; djpeg8) label='`djpeg -scale 1/8`' ;; vips) label='libvips `vipsthumbnail` + `arrayjoin`' ;;
    montage) label='ImageMagick `montage`' ;; pmvx) label='`pmvx-batch build`' ;; pmvxfast) label='`pmvx-batch build`, fastest quality' ;;
    netpbm) label='netpbm decoders' ;; esac
  cells=()
  for key in one,photos all,photos one,small all,small; do
    if [[ -n ${seconds[$key,$c]:-} ]]; then
      case $key in one,photos) ref=$ref1 ;; all,photos) ref=$ref1 ;; one,small) ref=$refsmall ;; all,small) ref=$refsmall ;; esac
      cells+=("$(ratio "$(med "$key,$c")" "$ref")")
    else
      cells+=("")
    fi
  done
  mem=""
  [[ -n ${peak[one,photos,$c]:-} ]] && mem="$((peak[one,photos,$c] / 1024)) MB"
  printf '| %s | %s | %s | %s | %s | %s |\n' "$label" "${cells[@]}" "$mem"
done
printf '\nOn all cores, pmvx against djpeg run as %d parallel processes: %s (photos), %s (small files against netpbm likewise)\n' \
  "$cores" "$(ratio "$(med all,photos,pmvx)" "$refall")" "$(ratio "$(med all,small,pmvx)" "$refsmallall")"
