#!/usr/bin/env bash
# Makes the LZW core's oracle streams in lzw/: a strip that libtiff compressed
# (most significant bit first, early width change), cut out of a TIFF file,
# and the bytes it holds.  The bytes are a pseudo-random sequence, so the
# codes pass every width from 9 to 12 bits and the encoder's table fills and
# clears.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p lzw
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp/in.pgm" lzw/tiff_lcg.raw <<'PY'
import sys
w, h = 64, 128
x, out = 12345, bytearray()
for _ in range(w * h):
    x = (x * 1103515245 + 12345) & 0x7FFFFFFF
    # a few repeats among the noise, so that long strings appear too
    out.append((x >> 16) & 0x3F if len(out) % 97 < 60 else 7)
open(sys.argv[1], "wb").write(b"P5\n%d %d\n255\n" % (w, h) + bytes(out))
open(sys.argv[2], "wb").write(bytes(out))
PY
pnmtotiff -lzw -rowsperstrip 128 "$tmp/in.pgm" > "$tmp/in.tif" 2>/dev/null

python3 - "$tmp/in.tif" lzw/tiff_lcg.lzw <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
e = "<" if d[:2] == b"II" else ">"
ifd = struct.unpack(e + "I", d[4:8])[0]
n = struct.unpack(e + "H", d[ifd:ifd + 2])[0]
tags = {}
for i in range(n):
    t, typ, cnt, val = struct.unpack(e + "HHII", d[ifd + 2 + 12 * i: ifd + 14 + 12 * i])
    if typ == 3 and cnt == 1:
        val = struct.unpack(e + "H", d[ifd + 10 + 12 * i: ifd + 12 + 12 * i])[0]
    tags[t] = (cnt, val)
assert tags[259][1] == 5 and tags[273][0] == 1, "want one LZW strip"
off, cnt = tags[273][1], tags[279][1]
open(sys.argv[2], "wb").write(d[off:off + cnt])
PY
echo "lzw: $(stat -c %s lzw/tiff_lcg.lzw) bytes of codes for $(stat -c %s lzw/tiff_lcg.raw) bytes"
