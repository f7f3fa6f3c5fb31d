#!/usr/bin/env bash
# Remakes the TIFF fixtures of 16-bit samples and of alpha (extra samples) in
# tiff/, with their expected pixels in tiff/expected/ (binary PPM, top row
# first).  Runs after make_tiff.sh, which clears the folder.
#
# 16 bits a sample: a plasma picture made at 16 bits (its low bytes are not
# copies of the high ones), written by ImageMagick and rewritten by libtiff's
# tiffcp in the other byte order and with the horizontal predictor.  The
# expected pixels are ImageMagick's 16-bit reading of the file, taken to 8
# bits by the high byte (libtiff's tiff2rgba rounds instead).
#
# Alpha: the expected pixels are composed on white, the background the tests
# decode with: unassociated alpha by netpbm's pngtopnm -mix (rounded as the
# PNG decoder composes), associated alpha by ImageMagick's flattening.
set -euo pipefail
cd "$(dirname "$0")"
out=tiff
exp=tiff/expected
mkdir -p "$out" "$exp"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The expected pixels of a 16-bit file: each sample's high byte.
expect_high() {  # name
  convert "$out/$1.tif" -depth 16 "ppm:$work/16.ppm"
  python3 - "$work/16.ppm" "$exp/$1.ppm" <<'PY'
import sys
raw = open(sys.argv[1], 'rb').read()
magic, width, height, maxval, pixels = raw.split(maxsplit=4)
assert magic == b'P6' and maxval == b'65535'
n = int(width) * int(height) * 3
open(sys.argv[2], 'wb').write(b'P6\n%s %s\n255\n' % (width, height) + pixels[0:2 * n:2])
PY
}

expect_mix() {  # name
  convert "$out/$1.tif" "$work/mix.png"
  pngtopnm -mix -background white "$work/mix.png" | ppmtoppm >"$exp/$1.ppm"
}

expect_flat() {  # name
  convert "$out/$1.tif" -background white -flatten -depth 8 "ppm:$exp/$1.ppm"
}

convert -seed 11 -size 33x21 plasma:orange-navy -depth 16 "$work/plasma16.ppm"
convert "$work/plasma16.ppm" -depth 16 -compress none "$work/rgb16.tif"
convert "$work/plasma16.ppm" -colorspace gray -depth 16 -compress none "$work/grey16.tif"
# Alpha from a gradient, opaque at the top to nearly clear at the bottom.
convert -size 33x21 gradient:white-'#181818' "$work/alpha.png"
convert "$work/plasma16.ppm" "$work/alpha.png" -alpha off -compose copy_opacity -composite -depth 8 "$work/rgba.png"

# name               made by
while read -r name cmd; do
  [[ -z $name || $name == \#* ]] && continue
  eval "$cmd"
done <<EOF2
rgb16_ii            cp "$work/rgb16.tif" "$out/rgb16_ii.tif"
rgb16_mm_lzw_hd     tiffcp -B -c lzw:2 -r 5 "$work/rgb16.tif" "$out/rgb16_mm_lzw_hd.tif"
rgb16_deflate_hd    tiffcp -c zip:2 -r 1000 "$work/rgb16.tif" "$out/rgb16_deflate_hd.tif"
rgb16_tiled_mm      tiffcp -B -c none -t -w 16 -l 16 "$work/rgb16.tif" "$out/rgb16_tiled_mm.tif"
grey16_ii           cp "$work/grey16.tif" "$out/grey16_ii.tif"
grey16_mm_lzw_hd    tiffcp -B -c lzw:2 -r 1000 "$work/grey16.tif" "$out/grey16_mm_lzw_hd.tif"
EOF2
for name in rgb16_ii rgb16_mm_lzw_hd rgb16_deflate_hd rgb16_tiled_mm grey16_ii grey16_mm_lzw_hd; do
  expect_high "$name"
done

# ImageMagick writes unassociated alpha (ExtraSamples 2) unless told.
convert "$work/rgba.png" -depth 8 -compress none "$out/rgba8_ii.tif"
convert "$work/rgba.png" -depth 8 -compress lzw -define tiff:alpha=associated "$out/rgba8_assoc_lzw.tif"
tiffcp -B -c zip:2 -r 4 "$out/rgba8_ii.tif" "$out/rgba8_mm_deflate_hd.tif"
convert "$work/rgba.png" -colorspace gray -depth 8 -compress none "$out/greya8_ii.tif"
tiffcp -c packbits -t -w 16 -l 16 "$out/greya8_ii.tif" "$out/greya8_tiled_packbits.tif"
for name in rgba8_ii rgba8_mm_deflate_hd greya8_ii greya8_tiled_packbits; do
  expect_mix "$name"
done
expect_flat rgba8_assoc_lzw

# Separate planes (PlanarConfiguration 2), as ImageMagick (-interlace plane)
# and tiffcp (-p separate; it keeps the planes of a planar file) write them.
convert "$work/plasma16.ppm" -depth 16 -interlace plane -compress none "$out/planar_rgb16_im.tif"
tiffcp -B -c lzw:2 -r 8 "$out/planar_rgb16_im.tif" "$out/planar_rgb16_mm_lzw_hd.tif"
expect_high planar_rgb16_im
expect_high planar_rgb16_mm_lzw_hd
convert "$work/plasma16.ppm" -depth 8 -interlace plane -compress zip "$out/planar_rgb8_im.tif"
tiffcp -p separate -c packbits -r 5 "$out/rgba8_ii.tif" "$out/planar_rgba8_packbits.tif"
convert "$out/planar_rgb8_im.tif" -depth 8 "ppm:$exp/planar_rgb8_im.ppm"
expect_mix planar_rgba8_packbits

# Separated images of CMYK inks, as ImageMagick (-colorspace cmyk) writes
# them, and in separate planes by tiffcp.  The expected pixels are
# ImageMagick's reading of the inks, made red, green and blue as
# (255 - ink) x (255 - K) / 255 rounded, as the JPEG decoder makes CMYK
# (libtiff and netpbm cut the fraction off instead, one level darker at most).
expect_cmyk() {  # name
  convert "$out/$1.tif" -depth 8 "cmyk:$work/inks"
  python3 - "$work/inks" "$exp/$1.ppm" "$(identify -format '%w %h' "$out/$1.tif")" <<'PY'
import sys
inks = open(sys.argv[1], 'rb').read()
width, height = sys.argv[3].split()
rgb = bytearray()
for i in range(0, len(inks), 4):
    c, m, y, k = inks[i:i + 4]
    rgb += bytes(((255 - v) * (255 - k) + 127) // 255 for v in (c, m, y))
open(sys.argv[2], 'wb').write(b'P6\n%s %s\n255\n' % (width.encode(), height.encode()) + rgb)
PY
}
convert "$work/plasma16.ppm" -depth 8 -colorspace cmyk -compress none "$out/cmyk8_ii.tif"
tiffcp -B -c lzw:2 -r 4 "$out/cmyk8_ii.tif" "$out/cmyk8_mm_lzw_hd.tif"
tiffcp -p separate -c zip:2 -r 1000 "$out/cmyk8_ii.tif" "$out/planar_cmyk8_deflate_hd.tif"
for name in cmyk8_ii cmyk8_mm_lzw_hd planar_cmyk8_deflate_hd; do
  expect_cmyk "$name"
done

# Tiles of separate planes (tiffcp keeps the planes of a planar file).
tiffcp -c lzw:2 -t -w 16 -l 16 "$out/planar_rgb16_im.tif" "$out/planar_rgb16_tiled_lzw_hd.tif"
tiffcp -B -p separate -c none -t -w 16 -l 16 "$out/rgba8_ii.tif" "$out/planar_rgba8_tiled_mm.tif"
expect_high planar_rgb16_tiled_lzw_hd
expect_mix planar_rgba8_tiled_mm

# JPEG (Compression 7): ImageMagick's (RGB) and tiffcp's (YCbCr), with JPEGTables,
# also grey and in tiles.  The expected pixels are ImageMagick's reading (libtiff
# with libjpeg, the data made RGB by libjpeg).
convert "$work/plasma16.ppm" -depth 8 "$work/rgb8.ppm"
convert "$work/rgb8.ppm" -compress jpeg -quality 90 "$out/jpeg_rgb_im.tif"
convert "$work/rgb8.ppm" -depth 8 -compress none "$work/rgb8.tif"
convert "$work/rgb8.ppm" -colorspace gray -depth 8 -compress none "$work/grey8.tif"
tiffcp -c jpeg:90 -r 16 "$work/rgb8.tif" "$out/jpeg_ycbcr_ms.tif"
tiffcp -c jpeg:r:90 -r 16 "$work/rgb8.tif" "$out/jpeg_rgb.tif"
tiffcp -c jpeg:90 -r 16 "$work/grey8.tif" "$out/jpeg_grey.tif"
tiffcp -c jpeg:90 -t -w 16 -l 16 "$work/rgb8.tif" "$out/jpeg_ycbcr_tiled.tif"
for name in jpeg_rgb_im jpeg_ycbcr_ms jpeg_rgb jpeg_grey jpeg_ycbcr_tiled; do
  convert "$out/$name.tif" -depth 8 "ppm:$exp/$name.ppm"
done
