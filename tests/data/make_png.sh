#!/usr/bin/env bash
# Makes the PNG decoder's fixtures in png/ and their expected pixels in
# png/expected/ (binary PPM), with ImageMagick and netpbm.  Opaque images are
# expected as netpbm's pngtopnm reads them; images with alpha or a
# transparent colour as ImageMagick flattens them on the background the tests
# give (#3366cc), since the decoder composes alpha on the slide background
# (as true colour, so that a grey image is not composed on a grey background).
# Images are 33 x 23 pels: odd sizes pad every bitmap scan line.
set -euo pipefail
cd "$(dirname "$0")"
out=png
rm -rf "$out"
mkdir -p "$out/expected"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
background='#3366cc'

# Source picture: two crossed gradients with a yellow disc and a black bar;
# a 16-bit one whose samples are not multiples of 257, so that reducing
# them to 8 bits shows; an alpha ramp from opaque (left) to clear (right).
convert -size 33x23 gradient:'#ff0000-#0000ff' \
  \( -size 23x33 gradient:'#00c000-#000000' -rotate 90 \) -compose screen -composite \
  -fill '#ffff40' -draw 'circle 10,9 15,9' -fill black -draw 'rectangle 20,14 29,18' \
  -depth 8 "$tmp/src.ppm"
convert "$tmp/src.ppm" -colorspace Gray -depth 8 "$tmp/src.pgm"
convert -size 33x23 gradient:'#ff3412-#0a01fe' -depth 16 "$tmp/src16.ppm"
convert -size 23x33 gradient:white-black -rotate 270 -depth 8 "$tmp/alpha.pgm"

# Opaque images, one for each colour type and bit depth that needs its own
# handling.
pnmtopng "$tmp/src.ppm" >"$out/rgb8.png"
pnmtopng "$tmp/src16.ppm" >"$out/rgb16.png"
pnmtopng "$tmp/src.pgm" >"$out/gray8.png"
pnmdepth 15 "$tmp/src.pgm" | pnmtopng >"$out/gray4.png"
pgmtopbm -threshold "$tmp/src.pgm" | pnmtopng >"$out/gray1.png"
convert "$tmp/src.ppm" -colors 200 PNG8:"$out/palette8.png"
convert "$tmp/src.ppm" -colors 16 -define png:bit-depth=4 PNG8:"$out/palette4.png"
pnmtopng -interlace "$tmp/src.ppm" >"$out/interlaced.png"
convert "$tmp/src.ppm" -colors 16 -define png:bit-depth=4 -interlace PNG PNG8:"$out/palette4_interlaced.png"

# Alpha and transparency: RGBA at 8 and 16 bits, grey with alpha, a palette
# with alpha per entry, an RGB image with one transparent colour (the disc),
# interlaced RGBA.
pnmtopng -alpha="$tmp/alpha.pgm" "$tmp/src.ppm" >"$out/rgba8.png"
convert "$tmp/src16.ppm" "$tmp/alpha.pgm" -compose copy_opacity -composite PNG64:"$out/rgba16.png"
pnmtopng -alpha="$tmp/alpha.pgm" "$tmp/src.pgm" >"$out/gray_alpha.png"
convert "$tmp/src.ppm" -colors 16 \( "$tmp/alpha.pgm" -posterize 3 \) -compose copy_opacity -composite \
  PNG8:"$out/palette_alpha.png"
pnmtopng -transparent='rgb:ff/ff/40' "$tmp/src.ppm" >"$out/rgb_trns.png"
pnmtopng -interlace -alpha="$tmp/alpha.pgm" "$tmp/src.ppm" >"$out/rgba_interlaced.png"

# The files must hold what their names say.
check_ihdr() {  # FILE DEPTH COLOURTYPE INTERLACE
  [[ $(tail -c +25 "$out/$1" | head -c 5 | od -An -tu1 | tr -s ' ' | sed 's/^ //') == "$2 $3 0 0 $4" ]] ||
    { echo "$1: unexpected header" >&2; exit 1; }
}
check_ihdr rgb8.png 8 2 0; check_ihdr rgb16.png 16 2 0; check_ihdr gray8.png 8 0 0
check_ihdr gray4.png 4 0 0; check_ihdr gray1.png 1 0 0; check_ihdr palette8.png 8 3 0
check_ihdr palette4.png 4 3 0; check_ihdr interlaced.png 8 2 1; check_ihdr palette4_interlaced.png 4 3 1
check_ihdr rgba8.png 8 6 0; check_ihdr rgba16.png 16 6 0; check_ihdr gray_alpha.png 8 4 0
check_ihdr palette_alpha.png 8 3 0; check_ihdr rgb_trns.png 8 2 0; check_ihdr rgba_interlaced.png 8 6 1
grep -q tRNS "$out/palette_alpha.png" && grep -q tRNS "$out/rgb_trns.png"

# Expected pixels.
for f in rgb8 rgb16 gray8 gray4 gray1 palette8 palette4 interlaced palette4_interlaced; do
  pngtopnm "$out/$f.png" | pnmdepth 255 | ppmtoppm >"$out/expected/$f.ppm"
done
for f in rgba8 rgba16 gray_alpha palette_alpha rgb_trns rgba_interlaced; do
  convert "$out/$f.png" -type TrueColorAlpha -background "$background" -flatten -depth 8 \
    "ppm:$out/expected/$f.ppm"
done

# Hard cases.  A file cut in its image data, one whose image data has a bad
# CRC, one that claims 60000 x 60000 pels and one with a side beyond the
# library's limit (both with a good header CRC), text with a .png name and an
# empty file.
size=$(stat -c %s "$out/rgb8.png")
head -c $((size / 2)) "$out/rgb8.png" >"$out/bad_cut.png"
cp "$out/rgb8.png" "$out/bad_crc.png"
idat=$(LC_ALL=C grep -obUaP 'IDAT' "$out/bad_crc.png" | head -n 1 | cut -d: -f1)
byte=$(tail -c +$((idat + 11)) "$out/bad_crc.png" | head -c 1 | od -An -tu1 | tr -d ' ')
printf "\\x$(printf %02x $((byte ^ 0x55)))" | dd of="$out/bad_crc.png" bs=1 seek=$((idat + 10)) conv=notrunc status=none
claim_size() {  # SRC DEST WIDTH HEIGHT: the header's size set and its CRC made again
  python3 - "$out/$1" "$out/$2" "$3" "$4" <<'PY'
import struct, sys, zlib
src, dest, cx, cy = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = bytearray(open(src, 'rb').read())
assert data[12:16] == b'IHDR'
data[16:24] = struct.pack('>II', cx, cy)
data[29:33] = struct.pack('>I', zlib.crc32(bytes(data[12:29])) & 0xffffffff)
open(dest, 'wb').write(data)
PY
}
claim_size rgb8.png bad_huge.png 60000 60000
claim_size rgb8.png bad_beyond_limit.png 2000000 1
printf 'This is a text file with a .png name.\n' >"$out/bad_text.png"
: >"$out/bad_empty.png"
ls -l "$out" "$out/expected" | awk 'NR > 1 { s += $5 } END { print "png fixtures:", s, "bytes" }'
