#!/usr/bin/env bash
# Makes the BMP family fixtures in bmp/.  Two kinds:
#  - common forms written by ImageMagick (Windows 3.0 bitmaps, RLE8, its OS/2
#    1.x output) and netpbm's ppmtobmp (Windows and OS/2 1.x output at 1, 4, 8
#    and 24 bits) from small source images, each with the pixels that the
#    same suite reads back from it as NAME.ppm beside it, and Windows icons
#    from ImageMagick and icoutils' icotool, with their pixels flattened on
#    white;
#  - the old OS/2 forms and the damaged files, built byte by byte below from
#    the layout of the formats, each recipe saying what it tests; their
#    expected pixels are written in the test as letters of its colour legend.
# Needs ImageMagick (convert), netpbm, icoutils and python3.
set -euo pipefail
cd "$(dirname "$0")"
out=bmp
rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- source images (13 x 7 and 21 x 5: widths that need row padding) ----------
convert -seed 3 -size 13x7 plasma:fractal -depth 8 "$tmp/tc.ppm"
convert "$tmp/tc.ppm" +dither -colors 16 -depth 8 "$tmp/q16.ppm"
convert "$tmp/tc.ppm" +dither -colors 40 -depth 8 "$tmp/q40.ppm"
convert -size 21x5 xc:white -fill black -draw "rectangle 2,1 9,3" -draw "point 20,4" \
  -threshold 50% -depth 8 "$tmp/bw.ppm"
# The true-colour image with an alpha channel that varies across it.
convert "$tmp/tc.ppm" -alpha set -channel A -fx "(i + j) / 20" +channel "$tmp/tca.png"
# A two-colour image whose colours are not black and white.
convert "$tmp/bw.ppm" -fill "#2040C0" -opaque black -fill "#F0E010" -opaque white \
  -depth 8 "$tmp/two.ppm"

# --- ImageMagick -------------------------------------------------------------
im() {  # im NAME SOURCE OPTIONS... FORMAT
  local name=$1 src=$2
  shift 2
  local args=("$@")
  local fmt=${args[-1]}
  unset 'args[-1]'
  local in="$tmp/$src.ppm"
  [[ -e $in ]] || in="$tmp/$src.png"  # a source with alpha
  convert "$in" "${args[@]}" "$fmt:$out/$name.bmp"
  convert "$out/$name.bmp" -depth 8 "ppm:$out/$name.ppm"
}
im im_win24 tc -compress none BMP3            # Windows 3.0, 24 bits
im im_win8 q40 -type Palette -compress none BMP3   # 8 bits, 256-entry table
im im_win4 q16 -type Palette -compress none BMP3   # 4 bits, cclrUsed 16
im im_win8rle q16 -type Palette -compress RLE BMP3 # RLE8, cclrUsed 256
im im_win1 bw -type Bilevel BMP3                # 1 bit: entries kept in file order
im im_os2 q16 -type Palette BMP2                # OS/2 1.x: 12-byte header, 3-byte entries
# ImageMagick's default output: the 108- and 124-byte headers of later Windows
# bitmaps.
im im_v5_24 tc BMP                                # 24 bits
im im_v5_8 q40 -type Palette -compress none BMP   # 8 bits: the table after the long header
im im_v4_1 bw -type Bilevel BMP                   # 1 bit (a 108-byte header): entries in file order
im im_v5_rle8 q16 -type Palette -compress RLE BMP # RLE8
im im_v5_565 tc -define bmp:subtype=RGB565 BMP    # 16 bits, BI_BITFIELDS 5-6-5
im im_v5_555 tc -define bmp:subtype=RGB555 BMP    # 16 bits, BI_BITFIELDS 5-5-5
im im_v5_32a tca -type TrueColorAlpha BMP         # 32 bits with alpha, which is dropped

# --- netpbm -------------------------------------------------------------------
nb() {  # nb NAME SOURCE OPTIONS...
  local name=$1 src=$2
  shift 2
  ppmtobmp "$@" "$tmp/$src.ppm" >"$out/$name.bmp" 2>/dev/null
  bmptopnm "$out/$name.bmp" 2>/dev/null | pamtopnm | ppmtoppm >"$out/$name.ppm" 2>/dev/null
}
nb nb_win1 two -windows -bpp 1
nb nb_win4 q16 -windows -bpp 4
nb nb_win8 q40 -windows -bpp 8
nb nb_win24 tc -windows -bpp 24
nb nb_os2_1 two -os2 -bpp 1   # OS/2 1-bit: the decoder exchanges the two entries
nb nb_os2_4 q16 -os2 -bpp 4
nb nb_os2_8 q40 -os2 -bpp 8
nb nb_os2_24 tc -os2 -bpp 24

# --- Windows icons ----------------------------------------------------------------
# ImageMagick writes 32 bits with alpha below 256 pels and PNG at 256 (the
# directory's 0); icotool 24 bits with an and mask, and PNG at any size.
flat() { convert "$out/$1.ico[0]" -background white -alpha remove -alpha off -depth 8 "ppm:$out/$1.ppm"; }
convert "$tmp/tc.ppm" -alpha set -channel A -fx "(i + j) % 3 == 0 ? 0 : 1" +channel "$tmp/tcm.png"
convert "$tmp/tca.png" "$out/im_ico32a.ico"
flat im_ico32a
icotool -c -b 24 -o "$out/it_ico24.ico" "$tmp/tcm.png"
flat it_ico24
icotool -c -r "$tmp/tca.png" -o "$out/it_ico_png.ico"
flat it_ico_png
# 256 x 256 first, then 16 x 16 (its pixels are checked against the PNG
# decoder's reading of the same bytes, so no PPM of it is kept).
convert -size 256x256 gradient:'#ff0000-#0000ff' -fill '#ffff40' -draw 'circle 100,90 150,90' \
  -alpha set -channel A -fx "i < 200 ? 1 : (255 - i) / 56" +channel -depth 8 "$tmp/big.png"
convert "$tmp/big.png" -define icon:auto-resize=256,16 "$out/im_ico_png256.ico"
# The PNG image cut in its image data: status 3.
size=$(stat -c %s "$out/it_ico_png.ico")
head -c $((size / 2)) "$out/it_ico_png.ico" >"$out/it_ico_png_cut.ico"

# --- built byte by byte ----------------------------------------------------------
python3 - "$out" <<'EOF'
import struct, sys, os

out = sys.argv[1]

# The colour legend the test uses for the expected pixels of these files.
LEGEND = {
    'k': (0, 0, 0), 'w': (255, 255, 255), 'r': (255, 0, 0), 'g': (0, 255, 0),
    'b': (0, 0, 255), 'y': (255, 255, 0), 'c': (0, 255, 255), 'm': (255, 0, 255),
    'e': (128, 128, 128), 'd': (64, 64, 64), 'R': (128, 0, 0), 'G': (0, 128, 0),
    'B': (0, 0, 128), 'Y': (128, 128, 0), 'C': (0, 128, 128), 'M': (128, 0, 128),
}
PAL16 = "kwrgbycmedRGBYCM"      # sixteen distinct colours
PAL16_ICON = "ergbkcmywdrgbcmy"  # darkest entry 4 (k), lightest 8 (w); entry 15 is y

def put(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)

def table3(pal):
    return b''.join(bytes((LEGEND[c][2], LEGEND[c][1], LEGEND[c][0])) for c in pal)

def table4(pal):
    return b''.join(bytes((LEGEND[c][2], LEGEND[c][1], LEGEND[c][0], 0)) for c in pal)

def stride(cx, bits):
    return (cx * bits + 31) // 32 * 4

def pack_rows(rows, bits):
    """rows: lists of pel values, top row first; returns the rows bottom first, padded."""
    cx = len(rows[0])
    data = b''
    for row in reversed(rows):
        if bits == 24:
            b = b''.join(bytes((LEGEND[c][2], LEGEND[c][1], LEGEND[c][0])) for c in row)
        elif bits == 32:  # alpha 0 throughout
            b = b''.join(bytes((LEGEND[c][2], LEGEND[c][1], LEGEND[c][0], 0)) for c in row)
        else:
            acc, n, b = 0, 0, bytearray()
            for v in row:
                acc = (acc << bits) | v
                n += bits
                if n == 8:
                    b.append(acc)
                    acc, n = 0, 0
            if n:
                b.append(acc << (8 - n))
            b = bytes(b)
        data += b + bytes(stride(cx, bits) - len(b))
    return data

def idx(pal, rows):
    return [[pal.index(c) for c in r] for r in rows]

def bits01(rows):
    return [[int(c) for c in r] for r in rows]

def file_header(sig, off, size=0):
    return struct.pack('<2sIhhI', sig, size, 0, 0, off)

def info12(cx, cy, bits, planes=1):
    return struct.pack('<IHHHH', 12, cx, cy, planes, bits)

def info_long(cbfix, cx, cy, bits, comp=0, used=0, recording=0, planes=1):
    h = struct.pack('<IIIHHIIIIII', cbfix, cx, cy, planes, bits, comp, 0, 0, 0, used, 0)
    h += struct.pack('<HHHHIIII', 0, 0, recording, 0, 0, 0, 0, 0)
    return (h + bytes(64))[:cbfix]

def bitmap(info, table, pixels, sig=b'BM'):
    off = 14 + len(info) + len(table)
    return file_header(sig, off, off + len(pixels)) + info + table + pixels

IMG4x3 = ["krgbk", "rgbkr", "gbkrg"]

# OS/2 2.0 header (64 bytes), 8 bits, cclrUsed 0: a full table of 256 4-byte entries.
put('os2v2_8.bmp', bitmap(info_long(64, 5, 3, 8), table4("krgb" + "k" * 252),
                          pack_rows(idx("krgb", IMG4x3), 8)))
# OS/2 2.0 header of 16 bytes: only cx, cy, cPlanes, cBitCount; 16 entries.
put('os2v2_16hdr.bmp', bitmap(info_long(16, 5, 3, 4), table4(PAL16),
                              pack_rows(idx(PAL16, IMG4x3), 4)))
# OS/2 2.0 header, 24 bits: no table.
put('os2v2_24.bmp', bitmap(info_long(64, 5, 3, 24), b'', pack_rows(IMG4x3, 24)))

# The same 1-bit image as OS/2 1.1, OS/2 2.0 and Windows 3.0: the OS/2 forms
# exchange the two entries of the table (k, w), Windows keeps them.
MONO = bits01(["0110", "1001"])
put('os2v1_1.bmp', bitmap(info12(4, 2, 1), table3("kw"), pack_rows(MONO, 1)))
put('os2v2_1.bmp', bitmap(info_long(64, 4, 2, 1), table4("kw"), pack_rows(MONO, 1)))
put('win_1.bmp', bitmap(info_long(40, 4, 2, 1), table4("kw"), pack_rows(MONO, 1)))

def array(elements):
    """A bitmap array: each element a (file header sig, info, table, pixels)."""
    heads, pix = [], []
    for sig, info, table, pixels in elements:
        heads.append((sig, info, table))
        pix.append(pixels)
    hsize = sum(14 + 14 + len(i) + len(t) for _, i, t in heads)
    data, off_pix, pos = b'', hsize, 0
    for n, (sig, info, table) in enumerate(heads):
        elem_len = 14 + 14 + len(info) + len(table)
        nxt = pos + elem_len if n + 1 < len(heads) else 0
        data += struct.pack('<2sIIHH', b'BA', 14 + elem_len, nxt, 640, 480)
        data += file_header(sig, off_pix) + info + table
        off_pix += len(pix[n])
        pos += elem_len
    return data + b''.join(pix)

IMG_A = ["rgbw", "wbgr"]
IMG_B = ["kkkk", "kkkk"]
# One element, OS/2 1.1 4-bit bitmap.
put('array1.bga', array([(b'BM', info12(4, 2, 4), table3(PAL16), pack_rows(idx(PAL16, IMG_A), 4))]))
# Two elements, the first an OS/2 2.0 8-bit bitmap with 4 entries: only it is read.
put('array2.bga', array([
    (b'BM', info_long(64, 4, 2, 8, used=4), table4("rgbw"), pack_rows(idx("rgbw", IMG_A), 8)),
    (b'BM', info12(4, 2, 1), table3("kw"), pack_rows(bits01(["0000", "0000"]), 1)),
]))

def mono_icon(sig, first, second):
    """OS/2 IC/PT: one 1-bit bitmap of double height, the halves stored one after the other."""
    cx, cy = len(first[0]), len(first) * 2
    pixels = pack_rows(bits01(first), 1) + pack_rows(bits01(second), 1)
    return bitmap(info12(cx, cy, 1), table3("kw"), pixels, sig)

# Image = second half xor first half, bit 1 = entry 1 (w); cy 8 gives 4 rows.
put('icon_ic.ico', mono_icon(b'IC', ["1100", "0011", "1010", "0000"], ["1111", "0000", "0110", "0001"]))
put('pointer_pt.ptr', mono_icon(b'PT', ["10", "01"], ["11", "11"]))

def color_icon(sig, mask_info, mask_table, info, table, xor_rows, and_rows, color_pixels):
    """OS/2 CI/CP: mask header + table, colour header + table, mask rows (xor half,
    then and half), colour rows."""
    head_len = 14 + len(mask_info) + len(mask_table) + 14 + len(info) + len(table)
    mask = pack_rows(bits01(xor_rows), 1) + pack_rows(bits01(and_rows), 1)
    off_mask, off_color = head_len, head_len + len(mask)
    return (file_header(sig, off_mask) + mask_info + mask_table +
            file_header(sig, off_color) + info + table + mask + color_pixels)

# PM 1.2 colour icon, 4 bits: and 1 + xor 1 -> darkest (k), and 1 + xor 0 -> lightest (w).
put('ci12.ico', color_icon(b'CI', info12(4, 4, 1), table3("kw"), info12(4, 2, 4), table3(PAL16_ICON),
                           ["1000", "0010"], ["1100", "0011"],
                           pack_rows(idx(PAL16_ICON, ["rgbc", "myrg"]), 4)))
# PM 2.0 colour icon, 8 bits with 4 entries (b k w r): darkest k, lightest w.
put('ci20.ico', color_icon(b'CI', info_long(64, 4, 4, 1), table4("kw"), info_long(40, 4, 2, 8, used=4),
                           table4("bkwr"), ["0100", "0000"], ["0110", "1000"],
                           pack_rows(idx("bkwr", ["brrb", "rbbr"]), 8)))
# PM 2.0 colour pointer, 1 bit: its table (k, w) is exchanged to (w, k).
put('cp20.ptr', color_icon(b'CP', info_long(64, 4, 4, 1), table4("kw"), info_long(64, 4, 2, 1),
                           table4("kw"), ["1000", "0000"], ["1000", "0001"],
                           pack_rows(bits01(["0101", "1010"]), 1)))
# PM 2.0 colour icon 4096 x 13 at 8 bits: picture and masks come in two bands
# (12 rows, then 1).  Column 0 is masked in every row, inverted in the even
# rows counted from the top: k there, w in the odd rows; all else r.
W = 4096
put('ci20_wide.ico', color_icon(b'CI', info_long(64, W, 26, 1), table4("kw"), info_long(40, W, 13, 8, used=4),
                                table4("bkwr"), ["1" + "0" * (W - 1) if y % 2 == 0 else "0" * W for y in range(13)],
                                ["1" + "0" * (W - 1)] * 13, pack_rows(idx("bkwr", ["r" * W] * 13), 8)))
# PM 2.0 colour icon whose colour bitmap claims RLE8: unsupported.
put('ci20_rle.ico', color_icon(b'CI', info_long(64, 4, 4, 1), table4("kw"),
                               info_long(40, 4, 2, 8, comp=1, used=4), table4("bkwr"),
                               ["0000", "0000"], ["0000", "0000"], bytes(16)))

def win_icon(rows, and_rows, res_type=1, count=1, comp=0, bits=4):
    """Windows icon file, 4 bits (16 entries) or 32 (letters, no table):
    directory, 40-byte header (cy counts colour and mask rows), table, colour
    rows, and-mask rows."""
    cx, cy = len(rows[0]), len(rows)
    entries = b''
    off = 6 + 16 * count
    for _ in range(count):
        entries += struct.pack('<BBBBHHII', cx, cy, 16 if bits == 4 else 0, 0, 1, bits, 0, off)
    table = table4(PAL16_ICON) if bits == 4 else b''
    body = (info_long(40, cx, cy * 2, bits, comp=comp) + table + pack_rows(rows, bits) +
            pack_rows(bits01(and_rows), 1))
    return struct.pack('<HHH', 0, res_type, count) + entries + body

# Mask 1 on value 15 -> darkest (k); mask 1 on any other value -> lightest (w).
ICON_ROWS = [[1, 2, 15, 3], [15, 5, 6, 10]]
ICON_AND = ["0011", "1001"]
put('win.ico', win_icon(ICON_ROWS, ICON_AND))
put('win2.ico', win_icon(ICON_ROWS, ICON_AND, count=2))
put('cursor.ico', win_icon(ICON_ROWS, ICON_AND, res_type=2))      # a cursor file: status 3
put('win_rle.ico', win_icon(ICON_ROWS, ICON_AND, comp=2))         # compressed icon: status 5
ico = win_icon(ICON_ROWS, ICON_AND)
put('win_badoff.ico', ico[:18] + struct.pack('<I', 100000) + ico[22:])  # image outside the file: 3
# 32 bits whose alpha is 0 throughout, as older writers leave it: the and
# mask is used, a masked pel becomes white, a masked white pel black.
put('win32_mask.ico', win_icon(["rwgb", "wkcy"], ["0110", "1100"], bits=32))

def rle_bitmap(cx, cy, bits, pal, stream, comp=None, cbfix=40):
    comp = comp if comp is not None else (1 if bits == 8 else 2)
    return bitmap(info_long(cbfix, cx, cy, bits, comp=comp, used=len(pal)), table4(pal), bytes(stream))

# RLE8 delta (0, 2, 3, 1) in the middle of the bottom row: the next pel lands
# one row up and three to the right.
put('rle8_delta.rle', rle_bitmap(6, 3, 8, "kwrg", [2, 2, 0, 2, 3, 1, 1, 3, 0, 0, 3, 1, 0, 1]))
# A delta whose row offset reaches past the chunk's rows: status 5.
put('rle8_baddelta.rle', rle_bitmap(6, 3, 8, "kwrg", [2, 2, 0, 2, 0, 5, 0, 1]))
# Absolute runs: 3 pels and a pad byte, then 4 pels with none.
put('rle8_abs.rle', rle_bitmap(7, 2, 8, "kwrg", [0, 3, 1, 2, 3, 0, 0, 0, 0, 4, 3, 2, 1, 1, 0, 1]))
# Cut in the second row: the rest ends as at an end of bitmap.
put('rle8_short.rle', rle_bitmap(4, 3, 8, "kwrg", [4, 1, 0, 0, 2, 2]))
# RLE4 absolute runs of 3 pels (2 bytes, no pad) and 5 pels (3 bytes + pad),
# an encoded run, then a delta with odd dx in phase "high": the next pel goes
# into the low nibble of the same byte.
put('rle4.rl4', rle_bitmap(8, 2, 4, PAL16, [0, 3, 0x12, 0x30, 0, 5, 0x45, 0x67, 0x80, 0, 0, 0,
                                            4, 0x9A, 0, 2, 1, 0, 1, 0xB0, 0, 1]))
# 8 bits, width 100, 1000 rows, RLE8: rows reach the bitmap in chunks of 491
# rows; row r has the value r mod 3.
s = []
for r in range(1000):
    s += [100, r % 3, 0, 0]
put('chunks100.rle', rle_bitmap(100, 1000, 8, "rgb", s[:-2] + [0, 1]))

# Damaged and unsupported headers.
PLAIN = pack_rows(idx("krgb", IMG4x3), 8)
put('cbfix11.bmp', file_header(b'BM', 0) + struct.pack('<I', 11) + bytes(40))
put('cbfix65.bmp', file_header(b'BM', 0) + struct.pack('<I', 65) + bytes(80))
put('badsig.bmp', b'XY' + bitmap(info_long(40, 5, 3, 8, used=4), table4("krgb"), PLAIN)[2:])
put('tiny.bmp', b'BM\x10\x00')
put('recording.bmp', bitmap(info_long(64, 5, 3, 8, used=4, recording=1), table4("krgb"), PLAIN))
put('bitfields.bmp', bitmap(info_long(40, 5, 3, 8, comp=3, used=4), table4("krgb"), PLAIN))
# Uncompressed rows cut in the second row; offBits past the end of the file.
full = bitmap(info_long(40, 5, 3, 8, used=4), table4("krgb"), PLAIN)
put('plain_short.bmp', full[:len(full) - len(PLAIN) + 8 + 3])
put('offbits_past.bmp', full[:10] + struct.pack('<I', 100000) + full[14:])

# A colour count above 256 (300 entries, 4 of them used): the 256 the pels
# can index are read, the rest passed over.
put('used300.bmp', bitmap(info_long(40, 5, 3, 8, used=300), table4("krgb" + "w" * 296), PLAIN))
# Rows stored top first (a negative height) and 16- and 32-bit pels: forms
# the decoder does not read (status 5).
put('topdown.bmp', bitmap(info_long(40, 5, 2**32 - 3, 8, used=4), table4("krgb"), PLAIN))
put('win16.bmp', bitmap(info_long(40, 5, 3, 16), b'', bytes(stride(5, 16) * 3)))
put('win32.bmp', bitmap(info_long(40, 5, 3, 32), b'', bytes(stride(5, 32) * 3)))
EOF

ls "$out" | wc -l
