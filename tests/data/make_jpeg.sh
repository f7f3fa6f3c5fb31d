#!/usr/bin/env bash
# Makes the JPEG decoder's fixtures in jpeg/ and their expected pixels in
# jpeg/expected/, with ImageMagick and libjpeg-turbo's cjpeg, djpeg and
# jpegtran.  Each expected image is djpeg's output for the same file with the
# library settings the decoder asks for in one display mode:
#   tc   true colour: the library's defaults
#   8hq  8-bit display, higher quality: 256 colours, two passes, Floyd-Steinberg,
#        accurate integer DCT, fancy upsampling
#   8lq  8-bit display, lower quality: 256 colours, one pass, no dithering,
#        fast integer DCT, no fancy upsampling
#   4hq  4-bit display, higher quality: the fixed 16-colour map, Floyd-Steinberg
#   4lq  4-bit display, lower quality: the fixed 16-colour map, no dithering
# Grey-scale files are decoded alike in every mode, so they have only tc.
# Images are 33 x 23 pels: odd sizes pad every scan line and leave partial
# MCUs and a last batch of one row.
set -euo pipefail
cd "$(dirname "$0")"
out=jpeg
rm -rf "$out"
mkdir -p "$out/expected"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Source picture: two crossed gradients with a yellow disc and a black bar, so
# that colours, edges and chroma subsampling all show.
convert -size 33x23 gradient:'#ff0000-#0000ff' \
  \( -size 23x33 gradient:'#00c000-#000000' -rotate 90 \) -compose screen -composite \
  -fill '#ffff40' -draw 'circle 10,9 15,9' -fill black -draw 'rectangle 20,14 29,18' \
  -depth 8 "$tmp/src.ppm"
convert "$tmp/src.ppm" -colorspace Gray -depth 8 "$tmp/src.pgm"

# The fixed 16-colour map of 4-bit displays, in its order, for djpeg -map.
printf 'P3\n16 1\n255\n0 0 0  0 0 170  0 170 0  0 170 170  170 0 0  170 0 170  170 85 0  170 170 170\n85 85 85  85 85 255  85 255 85  85 255 255  255 85 85  255 85 255  255 255 85  255 255 255\n' \
  >"$tmp/map16.ppm"

# byte_offset FILE HEX: offset of the first occurrence of the byte string.
byte_offset() {
  LC_ALL=C grep -obUaP "$2" "$1" | head -n 1 | cut -d: -f1
}

# patch FILE OFFSET HEXBYTES: overwrite bytes in place.
patch() {
  printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Colour and grey files.
cjpeg -grayscale -outfile "$out/gray.jpg" "$tmp/src.pgm"
cjpeg -sample 1x1 -outfile "$out/ycc444.jpg" "$tmp/src.ppm"
cjpeg -sample 2x2 -outfile "$out/ycc420.jpg" "$tmp/src.ppm"
convert "$tmp/src.ppm" -sampling-factor 2x1 -quality 85 "$out/ycc422_magick.jpg"
cjpeg -restart 1B -outfile "$out/restart.jpg" "$tmp/src.ppm"
cjpeg -progressive -outfile "$out/progressive.jpg" "$tmp/src.ppm"
cjpeg -arithmetic -outfile "$out/arith.jpg" "$tmp/src.ppm"
cjpeg -rgb -outfile "$out/rgb_adobe.jpg" "$tmp/src.ppm"

# No JFIF marker: cjpeg's file without its APP0 segment (18 bytes after SOI).
[[ $(head -c 10 "$out/ycc420.jpg" | od -An -tx1 | tr -d ' \n') == ffd8ffe000104a464946 ]]
{ head -c 2 "$out/ycc420.jpg"; tail -c +21 "$out/ycc420.jpg"; } >"$out/no_jfif.jpg"

# JFIF and Adobe markers on an arithmetic-coded YCbCr file: the longest type
# text.  The Adobe APP14 segment (version 100, transform 1 = YCbCr) goes after
# APP0.
{ head -c 20 "$out/arith.jpg"
  printf '\xff\xee\x00\x0eAdobe\x00\x64\x00\x00\x00\x00\x01'
  tail -c +21 "$out/arith.jpg"; } >"$out/adobe_arith.jpg"

# A file cut in its scan data decodes with the rest grey (the library warns
# and goes on); a file cut in its headers does not.
size=$(stat -c %s "$out/ycc420.jpg")
sos=$(byte_offset "$out/ycc420.jpg" '\xff\xda')
head -c $(((sos + size) / 2)) "$out/ycc420.jpg" >"$out/cut_in_data.jpg"
head -c 120 "$out/ycc420.jpg" >"$out/bad_cut_in_header.jpg"

# CMYK as ImageMagick writes it: YCCK with an Adobe marker, the inks
# inverted.  The library gives CMYK, which the decoder makes RGB; expected
# is ImageMagick's own reading (the test allows a few levels).
convert "$tmp/src.ppm" -colorspace CMYK "$out/ycck_adobe.jpg"
convert "$out/ycck_adobe.jpg" -colorspace sRGB -depth 8 "ppm:$out/expected/ycck_adobe.magick.ppm"

# Not JPEG at all, and empty.
printf 'This is a text file with a .jpg name.\n' >"$out/bad_text.jpg"
: >"$out/bad_empty.jpg"

# Tables only: everything before the frame header, then EOI.
sof=$(byte_offset "$out/ycc420.jpg" '\xff\xc0')
{ head -c "$sof" "$out/ycc420.jpg"; printf '\xff\xd9'; } >"$out/bad_tables_only.jpg"

# Frame headers claiming other sizes (height and width follow the marker,
# length and precision).  65500 x 65500 is the library's largest image, beyond
# the platform's presentation spaces; 30000 x 30000 at 24 bits is beyond its
# bitmap memory.  Neither baseline file needs a whole-image buffer in the
# library for one-pass output; the progressive one does.  65535 is beyond the
# library's limit; 0 is an empty image.
claim_size() {  # SRC MARKER DEST HEIGHT-BYTES WIDTH-BYTES
  cp "$out/$1" "$out/$3"
  local at
  at=$(byte_offset "$out/$3" "$2")
  # the marker found must be the frame header: length 17, precision 8
  [[ $(tail -c +$((at + 3)) "$out/$3" | head -c 3 | od -An -tx1 | tr -d ' \n') == 001108 ]]
  patch "$out/$3" $((at + 5)) "$4$5"
}
claim_size ycc420.jpg '\xff\xc0' huge_65500.jpg '\xff\xdc' '\xff\xdc'
claim_size ycc420.jpg '\xff\xc0' huge_30000.jpg '\x75\x30' '\x75\x30'
claim_size progressive.jpg '\xff\xc2' huge_progressive.jpg '\xff\xdc' '\xff\xdc'
claim_size ycc420.jpg '\xff\xc0' bad_too_big.jpg '\xff\xff' '\xff\xff'
claim_size ycc420.jpg '\xff\xc0' bad_zero_width.jpg '\x00\x17' '\x00\x00'

# A frame header claiming 400 rows over the data of 23, cut in its scan data
# as cut_in_data.jpg is: the library makes the rows after the end from no
# data, which the decoder repeats instead of having them made.
claim_size ycc420.jpg '\xff\xc0' cut_tall.jpg '\x01\x90' '\x00\x21'
head -c $(((sos + size) / 2)) "$out/cut_tall.jpg" >"$tmp/cut_tall.jpg"
mv "$tmp/cut_tall.jpg" "$out/cut_tall.jpg"

# Expected pixels, as binary PPM.
expect() {  # FILE MODE DJPEG-OPTIONS...
  local f=$1 mode=$2
  shift 2
  # djpeg ends with 2 after warnings (the cut file), with 1 on errors
  local rc=0
  djpeg "$@" -outfile "$tmp/out.pnm" "$out/$f.jpg" 2>/dev/null || rc=$?
  ((rc == 0 || rc == 2))
  convert "$tmp/out.pnm" -depth 8 "ppm:$out/expected/$f.$mode.ppm"
}
expect gray tc -dct int
for f in ycc444 ycc420 ycc422_magick restart progressive arith rgb_adobe no_jfif adobe_arith cut_in_data cut_tall; do
  expect "$f" tc -dct int
  expect "$f" 8hq -colors 256 -dct int -dither fs
  expect "$f" 8lq -colors 256 -onepass -dither none -dct fast -nosmooth
  expect "$f" 4hq -map "$tmp/map16.ppm" -dither fs -dct int
  expect "$f" 4lq -map "$tmp/map16.ppm" -dither none -dct fast -nosmooth
done
# Reduced on load for the fastest slides: the largest of 1/2, 1/4, 1/8 that
# keeps the minimum size, with the fast transform and plain upsampling.
for n in 2 4 8; do expect ycc420 "s$n" -scale "1/$n" -dct fast -nosmooth; done
ls -l "$out" "$out/expected" | awk 'NR > 1 { s += $5 } END { print "jpeg fixtures:", s, "bytes" }'
