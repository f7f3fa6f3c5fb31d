#!/usr/bin/env bash
# Makes the PCX fixtures in pcx/.  Two kinds:
#  - files written by netpbm's ppmtopcx (every plane option) and ImageMagick
#    from small source images; the source PPM beside them holds the expected
#    pixels, and netpbm's pcxtoppm must read each file back to it;
#  - files built byte by byte below, each recipe saying what it tests, with
#    the expected pixels written as a PPM of the same name.
# Needs ImageMagick (convert), netpbm and python3.
set -euo pipefail
cd "$(dirname "$0")"
out=pcx
rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- source images (37 x 23: odd width, not a multiple of 8) -----------------
convert -size 37x23 xc:white +antialias -fill black -draw "polygon 0,0 36,0 0,22" \
  -draw "rectangle 20,12 31,19" -threshold 50% -depth 8 "$out/src_bw.ppm"
convert -seed 7 -size 37x23 plasma:fractal -depth 8 "$out/src_tc.ppm"
for n in 4 8 16 200; do
  convert "$out/src_tc.ppm" +dither -colors $n -depth 8 "$out/src_q$n.ppm"
done

# --- netpbm -------------------------------------------------------------------
nb() {  # nb NAME SOURCE OPTIONS...
  local name=$1 src=$2
  shift 2
  ppmtopcx -quiet "$@" "$out/src_$src.ppm" >"$out/$name.pcx"
  pcxtoppm "$out/$name.pcx" 2>/dev/null | pnmtopnm -plain >"$tmp/a.ppm"
  pnmtopnm -plain <"$out/src_$src.ppm" >"$tmp/b.ppm"
  cmp -s "$tmp/a.ppm" "$tmp/b.ppm" || { echo "pcxtoppm disagrees on $name" >&2; exit 1; }
}
nb nb_1b1p bw                # 1 bit, 1 plane
nb nb_1b2p q4                # 4 colours: 2 planes of 1 bit
nb nb_1b3p q8                # 8 colours: 3 planes
nb nb_1b4p q16               # 16 colours: 4 planes (EGA)
nb nb_1b4p_of4 q4 -planes=4  # 4 colours in 4 planes
nb nb_2b1p q4 -packed        # 2 bits packed in one plane: widened to 4 bits
nb nb_4b1p q16 -packed       # 4 bits packed
nb nb_8b1p q16 -8bit         # 256-colour map at the end of the file
nb nb_8b1p_200 q200          # more than 16 colours: 8 bits without asking
nb nb_8b3p tc -24bit         # 3 planes of 8 bits, odd width and odd bytes per line

# --- ImageMagick -------------------------------------------------------------
convert "$out/src_q200.ppm" -type palette "$out/im_8b1p.pcx"
convert "$out/src_tc.ppm" "$out/im_8b3p.pcx"
# With an alpha channel ImageMagick writes 4 planes of 8 bits, which we refuse.
convert "$out/src_tc.ppm" -alpha set -channel A -evaluate set 50% +channel "$out/im_8b4p.pcx"
for f in im_8b1p:q200 im_8b3p:tc; do
  convert "$out/${f%%:*}.pcx" -depth 8 ppm:- | pnmtopnm -plain >"$tmp/a.ppm"
  pnmtopnm -plain <"$out/src_${f##*:}.ppm" >"$tmp/b.ppm"
  cmp -s "$tmp/a.ppm" "$tmp/b.ppm" || { echo "ImageMagick disagrees on ${f%%:*}" >&2; exit 1; }
done

# 640 x 480 with 256 colours: bands of 76 rows, the last one 24.  Pel (x, y)
# has index i = (y + x / 80) mod 256 and colour (i, 255 - i, 7i mod 256); the
# test checks the pixels by that rule, so no PPM is kept.
python3 - "$tmp/bands.ppm" <<'EOF'
import sys
w, h = 640, 480
rows = bytearray()
for y in range(h):
    for x in range(w):
        i = (y + x // 80) % 256
        rows += bytes((i, 255 - i, (7 * i) % 256))
open(sys.argv[1], "wb").write(b"P6\n%d %d\n255\n" % (w, h) + rows)
EOF
ppmtopcx -quiet -8bit "$tmp/bands.ppm" >"$out/nb_bands_640x480.pcx"

# --- built byte by byte -----------------------------------------------------------
python3 - "$out" <<'EOF'
import os, sys
out = sys.argv[1]

def header(version, encoding, bits, planes, w, h, bpl, cmap=b""):
    hd = bytearray(128)
    hd[0], hd[1], hd[2], hd[3] = 10, version, encoding, bits
    hd[8:10] = (w - 1).to_bytes(2, "little")
    hd[10:12] = (h - 1).to_bytes(2, "little")
    hd[12:16] = (72).to_bytes(2, "little") * 2
    hd[16:16 + len(cmap)] = cmap
    hd[65] = planes
    hd[66:68] = bpl.to_bytes(2, "little")
    return hd

def rle(line):
    # Runs of at most 63; a single byte of 192 or above needs a count of 1.
    enc, i = bytearray(), 0
    while i < len(line):
        n = 1
        while i + n < len(line) and n < 63 and line[i + n] == line[i]:
            n += 1
        if n > 1 or line[i] >= 192:
            enc += bytes((0xC0 | n, line[i]))
        else:
            enc.append(line[i])
        i += n
    return enc

def ppm(name, w, h, rgb):
    open(os.path.join(out, name + ".ppm"), "wb").write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))

def pcx(name, data):
    open(os.path.join(out, name + ".pcx"), "wb").write(bytes(data))

def planes_of(indices, nplanes, bpl):
    # One scan line of 1-bit planes from pixel indices; plane k holds bit k.
    line = bytearray(nplanes * bpl)
    for x, v in enumerate(indices):
        for k in range(nplanes):
            if v >> k & 1:
                line[k * bpl + x // 8] |= 0x80 >> (x % 8)
    return line

ega = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
       (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
       (255, 85, 255), (255, 255, 85), (255, 255, 255)]
# A header map unlike the EGA colours, so that using the wrong one shows.
own16 = [(16 * i, 255 - 16 * i, (40 * i) % 256) for i in range(16)]
cmap16 = b"".join(bytes(c) for c in own16)
map256 = [((37 * i) % 256, i, 255 - i) for i in range(256)]
tail256 = bytes((12,)) + b"".join(bytes(c) for c in map256)

# ega_v3 / ega_v5: the same 4-plane bits and the same header map; version 3
# stands for the EGA colours, version 5 uses the header's map.
w, h, bpl = 19, 4, 4
rows = [[(x + 5 * y) % 16 for x in range(w)] for y in range(h)]
data = b"".join(rle(planes_of(r, 4, bpl)) for r in rows)
for version, colours in ((3, ega), (5, own16)):
    pcx("ega_v%d" % version, header(version, 1, 1, 4, w, h, bpl, cmap16) + data)
    ppm("ega_v%d" % version, w, h, [c for r in rows for v in r for c in colours[v]])

# v4_1b2p: version 4, 2 planes of 1 bit: the first 4 EGA colours.
w, h, bpl = 11, 3, 2
rows = [[(x + y) % 4 for x in range(w)] for y in range(h)]
pcx("v4_1b2p", header(4, 1, 1, 2, w, h, bpl, cmap16) + b"".join(rle(planes_of(r, 2, bpl)) for r in rows))
ppm("v4_1b2p", w, h, [c for r in rows for v in r for c in ega[v]])

# v2_4b1p_raw: version 2 (header map), raw data, 4 bits in one plane, odd
# width with a padded bytes-per-line (6 where 5 would do).
w, h, bpl = 9, 3, 6
rows = [[(3 * x + y) % 16 for x in range(w)] for y in range(h)]
data = bytearray()
for r in rows:
    line = bytearray(bpl)
    for x, v in enumerate(r):
        line[x // 2] |= v << 4 if x % 2 == 0 else v
    line[bpl - 1] = 0xAB  # padding past the width is never a pel
    data += line
pcx("v2_4b1p_raw", header(2, 0, 4, 1, w, h, bpl, cmap16) + data)
ppm("v2_4b1p_raw", w, h, [c for r in rows for v in r for c in own16[v]])

# raw_8b1p: raw data holding every byte value, 192 and above included, which
# are data here and never counts.
w, h = 16, 16
data = bytes(range(256))
pcx("raw_8b1p", header(5, 0, 8, 1, w, h, w) + data + tail256)
ppm("raw_8b1p", w, h, [c for v in data for c in map256[v]])

# mono_map: a 1-bit file whose header map says red and blue; it is black and
# white all the same.
w, h, bpl = 10, 2, 2
rows = [[x % 2 for x in range(w)], [1 if x < 3 else 0 for x in range(w)]]
pcx("mono_map", header(5, 1, 1, 1, w, h, bpl, bytes((255, 0, 0, 0, 0, 255))) +
    b"".join(rle(planes_of(r, 1, bpl)) for r in rows))
ppm("mono_map", w, h, [c for r in rows for v in r for c in ((0, 0, 0), (255, 255, 255))[v]])

# count192: a count byte of 192 (a run of 0) writes nothing and takes the
# value after it: at the start of a line, inside it and right before its end.
w, h = 6, 3
lines = [bytes((0xC0, 0x55, 1, 2, 3, 4, 5, 6)),
         bytes((7, 8, 0xC0, 0xEE, 0xC4, 9)),
         bytes((10, 11, 12, 13, 14, 0xC0, 0x77, 0xC1, 200))]
indices = [1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 10, 11, 12, 13, 14, 200]
pcx("count192", header(5, 1, 8, 1, w, h, w) + b"".join(lines) + tail256)
ppm("count192", w, h, [c for v in indices for c in map256[v]])

# run_cut: a run that reaches past the end of its line is cut there; the rest
# of it is dropped and the next line starts afresh.
w, h = 4, 3
lines = [bytes((0xC6, 0x11)), bytes((0x21, 0x22, 0xC5, 0x23)), bytes((0xC2, 0x31, 0xC3, 0x32))]
indices = [0x11] * 4 + [0x21, 0x22, 0x23, 0x23] + [0x31, 0x31, 0x32, 0x32]
pcx("run_cut", header(5, 1, 8, 1, w, h, w) + b"".join(lines) + tail256)
ppm("run_cut", w, h, [c for v in indices for c in map256[v]])

# odd_8b3p: 24 bits of odd width 5 with bytes-per-line 6; each plane line's
# pad byte is 0xEE and must not shift the colours of the next plane.
w, h, bpl = 5, 2, 6
pels = [[(10 * x + y, 100 + 20 * x, 250 - 30 * x - y) for x in range(w)] for y in range(h)]
data = bytearray()
for r in pels:
    for k in range(3):
        data += rle(bytes(p[k] for p in r) + b"\xee")
pcx("odd_8b3p", header(5, 1, 8, 3, w, h, bpl) + data)
ppm("odd_8b3p", w, h, [c for r in pels for p in r for c in p])

# truncated_8b3p: a 24-bit file cut short in its third line.  Its data are
# literal bytes only, so the cut falls on a byte; everything after it reads
# as 255 and the bitmap is complete, white from there on.
w, h, bpl = 7, 5, 7
pels = [[((30 * x + y) % 190, (20 * y + x) % 190, (x * y) % 190) for x in range(w)] for y in range(h)]
data = bytearray()
for r in pels:
    for k in range(3):
        data += bytes(p[k] for p in r)
cut = 2 * 3 * bpl + bpl + 3  # line 2: its green plane, 3 pels in
pcx("truncated_8b3p", header(5, 1, 8, 3, w, h, bpl) + data[:cut])
kept = data[:cut] + b"\xff" * (len(data) - cut)
rgb = []
for y in range(h):
    line = kept[y * 3 * bpl:(y + 1) * 3 * bpl]
    for x in range(w):
        rgb += [line[x], line[bpl + x], line[2 * bpl + x]]
ppm("truncated_8b3p", w, h, rgb)
EOF

echo "pcx: $(ls "$out" | wc -l) files"
