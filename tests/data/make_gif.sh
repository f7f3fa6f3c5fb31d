#!/usr/bin/env bash
# Makes the GIF decoder's fixtures in gif/.  Common forms come from
# ImageMagick (im_*) and netpbm's ppmtogif (pm_*), with the expected pixels
# read back by the same tool family (convert, giftopnm) into *.ppm.  Edge
# cases are built byte by byte below (by_*), each recipe saying what it
# tests; their expected pixels are written from the pixels encoded, and the
# standard ones are checked against giftopnm as well.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p gif
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- source pictures --------------------------------------------------------
python3 - "$tmp" <<'PY'
import sys
d = sys.argv[1]
def ppm(name, w, h, f):
    px = bytearray()
    for y in range(h):
        for x in range(w):
            px += bytes(f(x, y))
    open(f"{d}/{name}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + bytes(px))
# 256 colours, each index its own colour
pal256 = [((i * 37) % 256, (i * 91 + 7) % 256, 255 - i) for i in range(256)]
ppm("c256", 61, 37, lambda x, y: pal256[(x * 7 + y * 13 + (x * y) % 5) % 256])
pal16 = [((i * 16) % 256, (255 - i * 16) % 256, (i * 80) % 256) for i in range(16)]
ppm("c16", 23, 17, lambda x, y: pal16[(x + 2 * y) % 16])
ppm("c2", 29, 11, lambda x, y: (255, 255, 255) if (x // 3 + y) % 2 else (0, 0, 0))
pal8 = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255), (128, 64, 0), (250, 250, 250)]
ppm("c8", 13, 9, lambda x, y: pal8[(x * y + x) % 8])
seed = [1]
def noise(x, y):
    seed[0] = (seed[0] * 1103515245 + 12345) & 0x7FFFFFFF
    return pal256[(seed[0] >> 16) % 256] if x % 17 else pal256[y]
ppm("noise", 120, 90, noise)
PY

# --- files made by other tools ------------------------------------------------
ppmtogif "$tmp/c256.ppm" > gif/pm_c256.gif 2>/dev/null
ppmtogif -interlace "$tmp/c16.ppm" > gif/pm_c16_interlaced.gif 2>/dev/null
ppmtogif "$tmp/noise.ppm" > gif/pm_noise.gif 2>/dev/null
for f in pm_c256 pm_c16_interlaced pm_noise; do
  giftopnm gif/$f.gif 2>/dev/null | ppmtoppm > gif/$f.ppm 2>/dev/null
done
convert "$tmp/c16.ppm" gif/im_c16.gif
convert "$tmp/c2.ppm" gif/im_c2.gif
convert "$tmp/c8.ppm" gif/im_c8.gif
convert "$tmp/noise.ppm" -interlace GIF gif/im_noise_interlaced.gif
for f in im_c16 im_c2 im_c8 im_noise_interlaced; do
  convert gif/$f.gif gif/$f.ppm
done
# An animation as GIMP and ImageMagick write one: a comment, the looping
# application extension, a transparent colour in the first image and a local
# colour table in the second.  The first image is read, transparent pels on
# the background (white here).
convert -comment "Created with GIMP" "$tmp/c16.ppm" -transparent "#00FF00" \( "$tmp/c16.ppm" -negate \) \
  -loop 0 -delay 20 gif/im_anim_transparent.gif
convert "gif/im_anim_transparent.gif[0]" -background white -flatten -strip -depth 8 ppm:gif/im_anim_transparent.ppm

# --- files built byte by byte ---------------------------------------------------
python3 - <<'PY'
import struct

def lzw(pixels, m, end=True, deferred=False):
    """GIF LZW: least significant bit first, width grows when the next code
    passes 2^w; Clear when the table fills, or with deferred=True no Clear
    and no new entries once it is full."""
    clear, eoi = 1 << m, (1 << m) + 1
    codes = []
    def reset():
        return {(i,): i for i in range(clear)}, clear + 2, m + 1
    table, nxt, w = reset()
    codes.append((clear, w))
    s = ()
    for p in pixels:
        sp = s + (p,)
        if sp in table:
            s = sp
            continue
        codes.append((table[s], w))
        if nxt < 4096:
            table[sp] = nxt
            nxt += 1
            if nxt > (1 << w) and w < 12:
                w += 1
        if nxt == 4096 and not deferred:
            codes.append((clear, w))
            table, nxt, w = reset()
        s = (p,)
    if s:
        codes.append((table[s], w))
        if nxt < 4096:
            nxt += 1
            if nxt > (1 << w) and w < 12:
                w += 1
    if end:
        codes.append((eoi, w))
    return pack(codes)

def pack(codes):
    acc = n = 0
    out = bytearray()
    for c, cw in codes:
        acc |= c << n
        n += cw
        while n >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            n -= 8
    if n:
        out.append(acc & 0xFF)
    return bytes(out)

def sub_blocks(data, terminator=True):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + (b"\0" if terminator else b"")

def table_bytes(colors, s):
    t = bytearray()
    for i in range(1 << (s + 1)):
        t += bytes(colors[i] if i < len(colors) else (0, 0, 0))
    return bytes(t)

def gif(w, h, pixels, colors, s, version=b"89a", local=False, interlaced=False, gce=None, m=None,
        data=None, extensions=b""):
    """One image; colors go into the global table, or the local one with
    local=True.  gce=(flags, index) puts a graphic control extension first."""
    m = m if m is not None else max(2, s + 1)
    out = b"GIF" + version
    out += struct.pack("<HHBBB", w, h, (0 if local else 0x80 | s), 0, 0)
    if not local:
        out += table_bytes(colors, s)
    out += extensions
    if gce is not None:
        out += bytes([0x21, 0xF9, 4, gce[0], 0, 0, gce[1], 0])
    packed = (0x80 | s if local else 0) | (0x40 if interlaced else 0)
    out += b"," + struct.pack("<HHHHB", 0, 0, w, h, packed)
    if local:
        out += table_bytes(colors, s)
    if data is None:
        order = interlace_order(h) if interlaced else range(h)
        rows = [pixels[y * w:(y + 1) * w] for y in order]
        data = sub_blocks(lzw([p for r in rows for p in r], m))
    return out + bytes([m]) + data + b";"

def interlace_order(h):
    return [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, h, step)]

def ppm(name, w, h, pixels, colors):
    px = b"".join(bytes(colors[p] if p < len(colors) else (0, 0, 0)) for p in pixels)
    open(f"gif/{name}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + px)

def write(name, data):
    open(f"gif/{name}.gif", "wb").write(data)

pal16 = [(i * 17, 255 - i * 17, (i * 64) % 256) for i in range(16)]
pal4 = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
pal8 = [(10 * i + 5, 200 - 20 * i, 30 * i) for i in range(8)]
pal256 = [(i, 255 - i, (i * 7) % 256) for i in range(256)]

# 16 colours in a local table, index 5 transparent: the test decodes it on a
# background of 0x123456, which replaces entry 5.
w, h = 11, 7
px = [(x + y * 3) % 16 for y in range(h) for x in range(w)]
write("by_local16_transparent", gif(w, h, px, pal16, 3, local=True, gce=(0x01, 5)))
ppm("by_local16_transparent", w, h, px, [c if i != 5 else (0x12, 0x34, 0x56) for i, c in enumerate(pal16)])

# A graphic control block declared 6 bytes long (2 beyond the 4 of GIF89a):
# it is passed over by its size (its extra bytes, a 0 and a ",", would
# otherwise end the block and start an image), and its transparency counts.
g = gif(w, h, px, pal16, 3, local=True, gce=(0x01, 5))
at = g.index(b"\x21\xF9\x04")
write("by_gce_long", g[:at] + b"\x21\xF9\x06" + g[at + 3:at + 7] + b"\x00," + g[at + 7:])
ppm("by_gce_long", w, h, px, [c if i != 5 else (0x12, 0x34, 0x56) for i, c in enumerate(pal16)])

# 8 colours (s = 2): a 4-bit bitmap whose entries 8 to 15 stay black.
w, h = 9, 5
px = [(x * 3 + y) % 8 for y in range(h) for x in range(w)]
write("by_global8", gif(w, h, px, pal8, 2))
ppm("by_global8", w, h, px, pal8)

# Interlaced, 3 rows: the rows arrive as 0, 2, 1.
w, h = 5, 3
px = [y + 1 for y in range(h) for x in range(w)]
write("by_interlaced3", gif(w, h, px, pal4, 1, interlaced=True))
ppm("by_interlaced3", w, h, px, pal4)

# Interlaced, 11 rows: every pass is used.
w, h = 4, 11
px = [(y * 2 + x) % 16 for y in range(h) for x in range(w)]
write("by_interlaced11", gif(w, h, px, pal16, 3, interlaced=True))
ppm("by_interlaced11", w, h, px, pal16)

# Two colours (1-bit bitmap), 87a; width 10 so a row ends inside a byte.
w, h = 10, 4
px = [(x + y) % 2 for y in range(h) for x in range(w)]
write("by_two_colors", gif(w, h, px, [(255, 255, 255), (0, 0, 0)], 0, version=b"87a"))
ppm("by_two_colors", w, h, px, [(255, 255, 255), (0, 0, 0)])

# 256 colours, for the palette.
w, h = 16, 16
px = list(range(256))
write("by_256", gif(w, h, px, pal256, 7))
ppm("by_256", w, h, px, pal256)

# Minimum code size 9, which the decoder accepts: Clear is 512.
w, h = 6, 4
px = [(x * 40 + y) % 256 for y in range(h) for x in range(w)]
write("by_code_size9", gif(w, h, px, pal256, 7, m=9))
ppm("by_code_size9", w, h, px, pal256)

# Minimum code size 1: refused (status 20).
write("by_code_size1", gif(4, 2, [0, 1] * 4, pal4, 0, m=1))

# Version "90a": refused (status 16) before any handle is made.
write("by_version90a", gif(4, 2, [0] * 8, pal4, 1, version=b"90a"))

# Only extensions (a graphic control and a comment) and the trailer: status 13.
write("by_only_extensions", b"GIF89a" + struct.pack("<HHBBB", 4, 4, 0x80, 0, 0) + table_bytes(pal4, 0)
      + bytes([0x21, 0xF9, 4, 1, 0, 0, 0, 0]) + b"\x21\xFE" + sub_blocks(b"just a comment") + b";")

# MacBinary headers: 128 bytes (name length 8, the form without secondary
# header), and 128 + 128 (secondary header length at 120 and a second-form
# field at 124 set).
w, h = 7, 3
px = [(x + y) % 4 for y in range(h) for x in range(w)]
plain = gif(w, h, px, pal4, 1)
mb = bytearray(128)
mb[1] = 8
mb[2:10] = b"TEST.GIF"
mb[65:69] = b"GIFf"
struct.pack_into(">I", mb, 83, len(plain))
write("by_macbinary", bytes(mb) + plain)
ppm("by_macbinary", w, h, px, pal4)
mb2 = bytearray(mb)
struct.pack_into(">H", mb2, 120, 40)
struct.pack_into(">H", mb2, 124, 0x1234)
write("by_macbinary2", bytes(mb2) + bytes(128) + plain)
ppm("by_macbinary2", w, h, px, pal4)

# Every type text piece at once: MacBinary, interlaced, transparent (index 0
# on a background of 0x123456).
w, h = 6, 5
px = [(x + 2 * y) % 4 for y in range(h) for x in range(w)]
write("by_all_type_pieces", bytes(mb) + gif(w, h, px, pal4, 1, interlaced=True, gce=(0x01, 0)))
ppm("by_all_type_pieces", w, h, px, [(0x12, 0x34, 0x56)] + pal4[1:])

# All rows, then the block terminator without an End code: loads normally.
w, h = 8, 6
px = [(x * y) % 4 for y in range(h) for x in range(w)]
write("by_no_end_code", gif(w, h, px, pal4, 1, data=sub_blocks(lzw(px, 2, end=False))))
ppm("by_no_end_code", w, h, px, pal4)

# Cut inside the image data (no terminator, no trailer): the rows before the
# cut load.
w, h = 40, 30
px = [(x // 4 + y // 3) % 16 for y in range(h) for x in range(w)]
full = gif(w, h, px, pal16, 3)
write("by_cut", full[:len(full) - 1 - len(sub_blocks(lzw(px, 4))) // 2])
ppm("by_cut", w, h, px, pal16)

# An encoder that keeps sending codes with a full table (no Clear): 64 x 96
# pels of noise need more than 4096 codes.
w, h = 64, 96
x = 7
px = []
for i in range(w * h):
    x = (x * 1103515245 + 12345) & 0x7FFFFFFF
    px.append((x >> 16) % 16)
write("by_deferred_clear", gif(w, h, px, pal16, 3, data=sub_blocks(lzw(px, 4, deferred=True))))
ppm("by_deferred_clear", w, h, px, pal16)

# A sub-block length past the end of the file: the rows it holds load.
w, h = 8, 8
px = [(x + y) % 4 for y in range(h) for x in range(w)]
codes = lzw(px, 2)
write("by_block_past_end", gif(w, h, px, pal4, 1, data=bytes([200]) + codes)[:-1])
ppm("by_block_past_end", w, h, px, pal4)

# A code past the table after the first row: the first row loads.
w, h = 4, 3
# Clear, the literals 1 2 3 1 of the first row (the code widens to 4 bits
# after the third), then code 15 while the next free code is 9.
write("by_code_past_table", gif(w, h, [], pal4, 1,
      data=sub_blocks(pack([(4, 3), (1, 3), (2, 3), (3, 3), (1, 4), (15, 4), (5, 4)]))))

# A transparent index outside the 4-colour table: nothing is replaced.
w, h = 3, 2
px = [0, 1, 2, 3, 2, 1]
write("by_transparent_outside", gif(w, h, px, pal4, 1, gce=(0x01, 200)))
ppm("by_transparent_outside", w, h, px, pal4)

# Neither a global nor a local colour table: status 5.
body = gif(2, 2, [0, 1, 1, 0], pal4, 1, local=True)
write("by_no_color_table", body[:22] + bytes([body[22] & 0x7F]) + body[23 + 12:])

# Width 0: status 3.
write("by_width0", gif(0, 3, [], pal4, 1, data=sub_blocks(lzw([], 2))))

# 40000 pels wide, more than the graphics take: the presentation space
# cannot be made (status 8), and the device context made before it is left
# for the caller to release.
write("by_too_wide", gif(40000, 1, [], pal4, 1, data=sub_blocks(pack([(4, 3), (0, 3), (5, 3)]))))

# Cut inside the header and inside the global colour table: status 2.
write("by_cut_header", b"GIF89a\x04\x00")
write("by_cut_color_table", gif(2, 2, [0, 1, 1, 0], pal16, 3)[:30])
PY

# The standard byte-built files read the same with giftopnm.
for f in by_local16_transparent by_gce_long by_global8 by_interlaced3 by_interlaced11 by_two_colors by_256 by_no_end_code by_deferred_clear; do
  giftopnm gif/$f.gif 2>/dev/null | ppmtoppm > "$tmp/check.ppm" 2>/dev/null
  if [[ $f == by_local16_transparent ]]; then cp "$tmp/check.ppm" "$tmp/plain.ppm"; continue; fi
  # giftopnm ignores transparency: the long block reads as the plain one.
  if [[ $f == by_gce_long ]]; then cmp -s "$tmp/check.ppm" "$tmp/plain.ppm" || exit 1; continue; fi
  cmp -s "$tmp/check.ppm" gif/$f.ppm || { echo "giftopnm disagrees on $f" >&2; exit 1; }
done
echo "gif: $(ls gif | wc -l) files"
