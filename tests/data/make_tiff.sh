#!/usr/bin/env bash
# Remakes the TIFF fixtures in tiff/ and their expected pixels in
# tiff/expected/ (binary PPM, or PBM for the CCITT cases, top row first).
#
# Images come from ImageMagick's built-in "rose:" (cut to 33 x 21, an odd
# width, so that rows of 1, 2 and 4 bits end inside a byte) and a plasma
# picture; libtiff's tiffcp writes every compression, byte order and strip
# layout.  The expected pixels come from libtiff's tiff2rgba, except where
# this program reads a file differently on purpose (noted at the case).
#
# CCITT: TIFF Compression 2 is modified Huffman without end-of-line codes,
# each row starting on a byte boundary, which tiffcp cannot write.  The rows
# are coded by netpbm's pbmtog3 and cut apart at its end-of-line codes by
# g3_to_tiff below, which pads each row to a byte and wraps the rows in a
# TIFF file; libtiff then checks the result against the source picture.
set -euo pipefail
cd "$(dirname "$0")"
out=tiff
exp=tiff/expected
mkdir -p "$out" "$exp"
rm -f "$out"/*.tif "$exp"/*.ppm "$exp"/*.pbm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The expected pixels of a TIFF file as libtiff decodes it.
expect() {  # name [file]
  local src=${2:-$out/$1.tif}
  tiff2rgba -c none "$src" "$work/rgba.tif"
  convert "$work/rgba.tif" -alpha off -depth 8 "ppm:$exp/$1.ppm"
}

# --- source pictures ------------------------------------------------------------
convert rose: -crop 33x21+20+12 +repage -depth 8 "$work/rgb.ppm"
convert "$work/rgb.ppm" -compress none "$work/rgb.tif"
convert "$work/rgb.ppm" -colorspace gray -depth 8 -compress none "$work/grey8.tif"
convert "$work/rgb.ppm" -colorspace gray -depth 4 -compress none "$work/grey4.tif"
convert "$work/rgb.ppm" -colorspace gray -depth 2 -compress none "$work/grey2.tif"
convert "$work/rgb.ppm" -colorspace gray -define quantum:polarity=min-is-white -compress none "$work/grey8w.tif"
convert "$work/rgb.ppm" -threshold 45% "$work/bilevel.pbm"
convert "$work/bilevel.pbm" -compress none "$work/bilevel.tif"
# Palettes that hold black and white, so that every ColorMap spans 0 to 65535
# and stretching it over 0 to 255 (what this program does) changes nothing.
convert xc:black xc:white xc:red xc:lime xc:blue xc:yellow xc:cyan xc:magenta \
  xc:maroon xc:green xc:navy xc:olive xc:teal xc:purple xc:gray xc:silver +append "$work/pal16.ppm"
convert "$work/rgb.ppm" -dither None -remap "$work/pal16.ppm" -type Palette -compress none "$work/pal4.tif"
convert "$work/rgb.ppm" -dither None -remap netscape: -type Palette -compress none "$work/pal8.tif"
# Big enough for the LZW code table to fill and be cleared within a strip.
convert -seed 7 -size 96x80 plasma:red-blue -depth 8 "$work/plasma.ppm"
convert "$work/plasma.ppm" -compress none "$work/plasma.tif"

# --- tool-made fixtures ---------------------------------------------------------
# name             source      tiffcp options (-r 1000: one strip)
while read -r name src opts; do
  [[ -z $name || $name == \#* ]] && continue
  # shellcheck disable=SC2086
  tiffcp $opts "$work/$src.tif" "$out/$name.tif"
  expect "$name"
done <<'EOF'
rgb_none_ii        rgb      -c none -r 1000
rgb_none_mm        rgb      -B -c none -r 1000
rgb_packbits       rgb      -c packbits -r 1000
rgb_lzw            rgb      -c lzw -r 1000
rgb_lzw_hd         rgb      -c lzw:2 -r 1000
rgb_lzw_hd_ms_mm   rgb      -B -c lzw:2 -r 5
rgb_none_ms        rgb      -c none -r 4
plasma_lzw_hd      plasma   -c lzw:2 -r 1000
plasma_lzw_mm      plasma   -B -c lzw -r 1000
grey8_none         grey8    -c none -r 1000
grey8_lzw_hd       grey8    -c lzw:2 -r 1000
grey8_packbits_ms  grey8    -c packbits -r 7
grey8_wiz          grey8w   -c none -r 1000
grey4_none         grey4    -c none -r 1000
grey4_packbits_mm  grey4    -B -c packbits -r 1000
grey2_none         grey2    -c none -r 1000
grey2_packbits     grey2    -c packbits -r 1000
grey2_lzw_ms       grey2    -c lzw -r 6
pal4_none_mm       pal4     -B -c none -r 1000
pal4_lzw           pal4     -c lzw -r 1000
pal8_lzw           pal8     -c lzw -r 1000
pal8_packbits_ms   pal8     -c packbits -r 8
bilevel_none       bilevel  -c none -r 1000
bilevel_packbits   bilevel  -c packbits -r 1000
bilevel_lzw_mm     bilevel  -B -c lzw -r 1000
EOF

# Two images in one file: the first is read, the type text says there are more.
tiffcp -c none -r 1000 "$work/rgb.tif" "$work/grey8.tif" "$out/two_images.tif"
tiffcp -c none -r 1000 "$work/rgb.tif" "$work/first.tif"
expect two_images "$work/first.tif"

# --- CCITT Group 3 one-dimensional ----------------------------------------------
# g3_to_tiff G3 PBM OUT PHOTOMETRIC ROWS_PER_STRIP
g3_to_tiff() {
  python3 - "$@" <<'PY'
import re, struct, sys
g3, pbm, out, photometric, rps = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
with open(pbm, 'rb') as f:
    tokens = f.read().split(maxsplit=3)
width, height = int(tokens[1]), int(tokens[2])
bits = ''.join(format(b, '08b') for b in open(g3, 'rb').read())
# An end-of-line code is eleven 0 bits and a 1; no row data holds eleven 0 bits
# in a row, so the last twelve bits of every longer match are the code.
rows, start = [], None
for m in re.finditer('0{11,}1', bits):
    if start is not None:
        row = bits[start:m.end() - 12]
        if not row:
            break  # the six end-of-line codes that end the page
        rows.append(row)
    start = m.end()
assert len(rows) == height, (len(rows), height)
packed = [int((r + '0' * (-len(r) % 8)), 2).to_bytes((len(r) + 7) // 8, 'big') for r in rows]
strips = [b''.join(packed[i:i + rps]) for i in range(0, height, rps)]
data_at = 8
offsets, pos = [], data_at
for s in strips:
    offsets.append(pos)
    pos += len(s)
tables_at = pos
n = len(strips)
tables = b''.join(struct.pack('<I', o) for o in offsets) + b''.join(struct.pack('<I', len(s)) for s in strips)
ifd_at = tables_at + (len(tables) if n > 1 else 0)
ifd_at += ifd_at & 1
SHORT, LONG = 3, 4
def entry(tag, typ, count, value):
    field = struct.pack('<HH', value, 0) if typ == SHORT and count == 1 else struct.pack('<I', value)
    return struct.pack('<HHI', tag, typ, count) + field
entries = [
    entry(256, SHORT if width < 65536 else LONG, 1, width),
    entry(257, SHORT, 1, height),
    entry(258, SHORT, 1, 1),
    entry(259, SHORT, 1, 2),
    entry(262, SHORT, 1, photometric),
    entry(273, LONG, n, offsets[0] if n == 1 else tables_at),
    entry(277, SHORT, 1, 1),
    entry(278, SHORT, 1, rps),
    entry(279, LONG, n, len(strips[0]) if n == 1 else tables_at + 4 * n),
]
with open(out, 'wb') as f:
    f.write(b'II' + struct.pack('<HI', 42, ifd_at))
    f.write(b''.join(strips))
    if n > 1:
        f.write(tables)
    f.write(b'\0' * (ifd_at - f.tell()))
    f.write(struct.pack('<H', len(entries)) + b''.join(entries) + struct.pack('<I', 0))
PY
}

# Runs of every terminating length, make-up lengths and the extended make-up
# lengths above 1728 (several codes in one run) over rows 2,600 pels wide.
python3 - "$work/runs.pbm" <<'PY'
import sys
width = 2600
lengths = list(range(0, 64)) + [64 * k + (11 * k) % 64 for k in range(1, 45)] + [2600, 1792, 2560, 5]
pels, black = [], False
for n in lengths:
    pels += [1 if black else 0] * n
    black = not black
pels += [0] * (-len(pels) % width)
height = len(pels) // width
rows = [pels[i * width:(i + 1) * width] for i in range(height)]
with open(sys.argv[1], 'wb') as f:
    f.write(b'P4\n%d %d\n' % (width, height))
    for r in rows:
        r = r + [0] * (-len(r) % 8)
        f.write(bytes(int(''.join(map(str, r[i:i + 8])), 2) for i in range(0, len(r), 8)))
PY
convert -size 1728x3 xc:white "$work/white1728.pbm"

# name           picture        pbmtog3 options  photometric  rows/strip
while read -r name pic g3opts photometric rps; do
  [[ -z $name || $name == \#* ]] && continue
  # shellcheck disable=SC2086
  pbmtog3 $g3opts "$work/$pic.pbm" >"$work/$name.g3" 2>/dev/null
  g3_to_tiff "$work/$name.g3" "$work/$pic.pbm" "$out/$name.tif" "$photometric" "$rps"
  convert "$work/$pic.pbm" "pbm:$exp/$name.pbm"
  # libtiff must read the wrapped rows as the picture they came from (it
  # applies BlackIsZero to CCITT data; this program does not).
  if [[ $photometric == 0 ]]; then
    expect check "$out/$name.tif"
    convert "$work/$pic.pbm" -depth 8 "ppm:$work/want.ppm"
    cmp -s "$exp/check.ppm" "$work/want.ppm" || { echo "g3_to_tiff: $name differs" >&2; exit 1; }
    rm -f "$exp/check.ppm"
  fi
done <<'EOF'
ccitt_wiz        bilevel     -nofixedwidth  0  1000
ccitt_biz        bilevel     -nofixedwidth  1  1000
ccitt_ms         bilevel     -nofixedwidth  0  4
ccitt_runs       runs        -nofixedwidth  0  1000
ccitt_white1728  white1728   -nofixedwidth  0  1000
EOF
# --- files from the wild ---------------------------------------------------------
# FillOrder 2 (the first pixel in each byte's lowest bit): libtiff writes the
# bits reversed and reads them back as the source picture.
while read -r name src opts; do
  # shellcheck disable=SC2086
  tiffcp -f lsb2msb $opts "$work/$src.tif" "$out/$name.tif"
  expect "$name"
done <<'EOF'
bilevel_none_fill2    bilevel  -c none -r 1000
grey4_packbits_fill2  grey4    -c packbits -r 1000
rgb_lzw_fill2         rgb      -c lzw -r 1000
EOF
cmp -s "$exp/bilevel_none_fill2.ppm" "$exp/bilevel_none.ppm"
cmp -s "$exp/rgb_lzw_fill2.ppm" "$exp/rgb_lzw.ppm"

# Grey of 3, 5, 6 and 7 bits a pixel, which tiff2rgba does not read (and
# netpbm's tifftopnm misreads): the expected pixels are ImageMagick's
# reading, each level v of n bits as v x 255 / (2^n - 1) without rounding.
for n in 3 5 6 7; do
  convert "$work/rgb.ppm" -colorspace gray -depth "$n" -compress none "$out/grey${n}_none.tif"
  [[ $(tiffinfo "$out/grey${n}_none.tif" | grep -c "Bits/Sample: $n") == 1 ]]
  convert "$out/grey${n}_none.tif" -depth 8 "ppm:$exp/grey${n}_none.ppm"
done
tiffcp -c lzw -r 5 "$out/grey5_none.tif" "$out/grey5_lzw_ms.tif"
cp "$exp/grey5_none.ppm" "$exp/grey5_lzw_ms.ppm"

# Old-style LZW, as early writers made it: codes packed from the least
# significant bit, widened when the reader's next free code reaches 2^w (as
# GIF does).  libtiff still reads that form; tiff2rgba gives the expected pixels,
# which must be the source picture's.
python3 - "$work/rgb.ppm" "$out/rgb_lzw_old.tif" <<'PY'
import struct, sys
src, dest = sys.argv[1], sys.argv[2]
raw = open(src, 'rb').read()
magic, width, height, maxval, pixels = raw.split(maxsplit=4)
width, height = int(width), int(height)
data = pixels[:width * height * 3]
out = bytearray()
acc = nbits = 0
w = 9
def emit(code):
    global acc, nbits
    acc |= code << nbits
    nbits += w
    while nbits >= 8:
        out.append(acc & 0xFF)
        acc >>= 8
        nbits -= 8
table = {bytes([i]): i for i in range(256)}
nxt = 258
emit(256)
s = b''
for c in data:
    sc = s + bytes([c])
    if sc in table:
        s = sc
        continue
    emit(table[s])
    table[sc] = nxt
    nxt += 1
    # the reader adds its entry one code later: it widens when its own next
    # free code, one below this, reaches 2^w
    if nxt > (1 << w) and w < 12:
        w += 1
    if nxt >= 4093:
        emit(256)
        table = {bytes([i]): i for i in range(256)}
        nxt, w = 258, 9
    s = bytes([c])
emit(table[s])
emit(257)
if nbits:
    out.append(acc & 0xFF)
entries = [(256, 3, width), (257, 3, height), (258, 3, 8), (259, 3, 5), (262, 3, 2),
           (273, 4, 8), (277, 3, 3), (278, 3, height), (279, 4, len(out))]
pad = len(out) & 1
f = bytearray(b'II*\x00' + struct.pack('<I', 8 + len(out) + pad)) + out + b'\x00' * pad
f += struct.pack('<H', len(entries))
for tag, typ, value in entries:
    f += struct.pack('<HHI', tag, typ, 1) + (struct.pack('<HH', value, 0) if typ == 3 else struct.pack('<I', value))
f += struct.pack('<I', 0)
open(dest, 'wb').write(f)
PY
# A 9-bit Clear first, lowest bit first: a byte 0, then one with bit 0 set.
[[ $(tail -c +9 "$out/rgb_lzw_old.tif" | head -c 2 | od -An -tu1 | awk '{ print $1 == 0 && $2 % 2 }') == 1 ]]
expect rgb_lzw_old
cmp -s "$exp/rgb_lzw_old.ppm" "$exp/rgb_none_ii.ppm"

# Quantised palettes that reach neither black nor white, as netpbm and
# ImageMagick write them: the colours must stay as libtiff reads them.
pnmquant 16 "$work/rgb.ppm" 2>/dev/null | pnmtotiff >"$out/pal8_quant_netpbm.tif" 2>/dev/null
convert "$work/rgb.ppm" -colors 12 -type Palette -compress none "$out/pal4_quant_im.tif"
expect pal8_quant_netpbm
expect pal4_quant_im

echo "made $(ls "$out"/*.tif | wc -l) TIFF fixtures"
