#!/bin/sh
# Slide group files for the reader's fuzz target (tests/data/vx1), written by
# the program itself through pmvx-batch with slides of 16 x 16 pels so the
# files stay small (one for each display depth), one cut short inside its
# names, and one made here from a Windows RLE8 bitmap's rows, so the
# run-length reader has a seed whatever depth the display has.
# Usage: tests/data/make_vx1.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
batch=$(cd "$1" && pwd)/pmvx-batch
out="$here/vx1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
cat > "$tmp/PMVX.INI" <<'INI'
[PMVexaProgram]
PV_ProgramOptionsVersion=Version 1.00  (4/24/95)
PV_ImageBoxWidth=16
PV_ImageBoxHeight=16
PV_ImageBoxWidthAdder=4
PV_ImageBoxHeightAdder=4
PV_ImageDisplayWidth=40
PV_ImageLabelOption=0
INI
ls "$here"/bmp/im_*.bmp | head -3 > "$tmp/list.txt"
cd "$tmp"
for bits in 24 8 4; do
  env -u DPATH HOME="$tmp" XDG_CONFIG_HOME="$tmp/cfg" PMVX_DISPLAY_BITS=$bits "$batch" build list.txt --save "$out/group$bits.vx1"
done
size=$(wc -c < "$out/group24.vx1")
head -c $((size - 5)) "$out/group24.vx1" > "$out/cut_names.vx1"
python3 - "$here/bmp/im_win8rle.bmp" "$out/rle8_rows.vx1" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
off, = struct.unpack_from('<I', b, 10)
cbfix, cx, cy, planes, bits, comp = struct.unpack_from('<IiiHHI', b, 14)
table = b[14 + cbfix:off]
rows = b[off:]
offbits = 78 + (4 << bits)
trailer = offbits + len(rows)
hdr = b'BM' + struct.pack('<IhhI', 78, 0, 0, offbits)
hdr += struct.pack('<IIIHHII', 64, cx, cy, planes, bits, comp, len(rows)) + bytes(36)
hdr += struct.pack('<I', 0xBD000000 | trailer)
table = table.ljust(4 << bits, b'\0')[:4 << bits]
names = b'/images/one.bmp\n/images/two.bmp\n'
tr = struct.pack('<IHH6I', 32, 0xBDBD, 1, 24, cx, cy, cx, cy, 2)
open(sys.argv[2], 'wb').write(hdr + table + rows + tr + names)
PY
