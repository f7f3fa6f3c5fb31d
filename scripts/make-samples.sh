#!/usr/bin/env bash
# Makes the bundled sample images in samples/: a dozen small pictures, one
# or more of each family the program reads (Windows and OS/2 bitmaps with
# and without RLE, a GIF, a JPEG photo, a PCX, TIFF with LZW and PackBits in
# colour and in one bit, a Windows icon).  The pictures come from
# ImageMagick's built-in images and fixed-seed plasma, so running the script
# again gives the same files.
# Needs ImageMagick (convert), netpbm and libtiff's tools (tiffcp).
set -euo pipefail
cd "$(dirname "$0")/.."
out=samples
rm -rf "$out"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Sources: a photo-like picture, a drawing with few colours, a line drawing.
convert rose: -resize 160x105 -depth 8 "$tmp/rose.ppm"
convert logo: -resize 200x150 -depth 8 "$tmp/logo.ppm"
convert wizard: -resize 120x150 -depth 8 "$tmp/wizard.ppm"
convert granite: -resize 128x128 -depth 8 "$tmp/granite.ppm"
convert -seed 7 -size 180x120 plasma:fractal -blur 0x2 -depth 8 "$tmp/plasma.ppm"
convert -size 160x120 gradient:navy-gold -depth 8 "$tmp/gradient.ppm"
convert -size 200x140 xc:white -stroke black -strokewidth 3 -fill none \
  -draw "circle 100,70 100,20" -draw "rectangle 20,20 180,120" -draw "line 20,120 180,20" \
  -threshold 50% -depth 8 "$tmp/lines.ppm"

# Windows 3.0 bitmaps: 24 bits, 8 bits with RLE8, 4 bits.
convert "$tmp/rose.ppm" -type TrueColor BMP3:"$out/rose.bmp"
convert "$tmp/logo.ppm" +dither -colors 200 -compress RLE BMP3:"$out/logo_rle8.bmp"
convert "$tmp/granite.ppm" +dither -colors 16 -type Palette BMP3:"$out/granite16.bmp"
# OS/2 1.x bitmap from netpbm.
ppmquant -quiet 256 "$tmp/wizard.ppm" | ppmtobmp -os2 -bpp 8 >"$out/wizard_os2.bmp" 2>/dev/null
# GIF with a 64-colour table.
convert "$tmp/plasma.ppm" +dither -colors 64 "$out/plasma.gif"
# JPEG photos.
convert "$tmp/rose.ppm" -quality 85 -sampling-factor 2x2 "$out/rose.jpg"
convert "$tmp/gradient.ppm" -quality 90 "$out/gradient.jpg"
# PCX: 256 colours from netpbm.
ppmquant -quiet 256 "$tmp/logo.ppm" | ppmtopcx -8bit >"$out/logo.pcx" 2>/dev/null
# TIFF: LZW in colour, PackBits with a palette, CCITT Group 3 bilevel.
convert "$tmp/wizard.ppm" -compress LZW "$out/wizard_lzw.tif"
convert "$tmp/granite.ppm" +dither -colors 32 -type Palette -compress RLE "$out/granite_packbits.tif"
convert "$tmp/lines.ppm" -monochrome pbm:"$tmp/lines.pbm"
pnmtotiff <"$tmp/lines.pbm" >"$tmp/lines.tif" 2>/dev/null
tiffcp -c packbits "$tmp/lines.tif" "$out/lines_1bit.tif"
# A Windows icon.
convert "$tmp/plasma.ppm" -resize 32x32! +dither -colors 16 "$out/plasma.ico"
ls -l "$out"
