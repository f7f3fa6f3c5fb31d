// LoadBMPFile: the decoder of the bitmap files of OS/2 Presentation Manager
// and Windows.  It reads OS/2 PM 1.1 (12-byte header), PM 2.0 (headers of
// 13 to 64 bytes) and Windows 3.0 (40-byte header) bitmaps, uncompressed or
// RLE8/RLE4, OS/2 bitmap arrays (first element), OS/2 monochrome and colour
// icons and pointers, and Windows icon files (first image: 1 to 8 bits with
// the mask composed, 24 and 32 bits, 32 with alpha composed on white, and
// PNG images, read by the PNG decoder).  Of the later
// Windows bitmaps (headers of 52, 56, 108 and 124 bytes, as ImageMagick,
// GIMP and Windows write them) it reads the Windows 3.0 part and the colour
// masks: rows stored top first, and 16- and 32-bit pels (BI_RGB and
// BI_BITFIELDS), which it makes 24-bit, dropping alpha.
//
// The file's header is read and classified first, before any handle exists;
// it ends as one 64-byte uncompressed header that, with the colour table,
// describes the rows handed to the bitmap.  A row form chosen by the header
// reader picks the loader.  The loaders and the colour-table reader are in
// bmp_rows.cpp (shared with the slide group file reader), the icon
// compositions in bmp_icons.cpp.
//
// The two entries of a 2-colour table change places for the OS/2 "BM" forms
// (PM 1.1 and PM 2.0 headers) and for the colour bitmap of a PM 2.0 colour
// icon; Windows bitmaps and icons, "IC"/"PT" files and PM 1.2 colour icons
// keep them in file order.  The BMP writer makes the same exchange for its
// OS/2 forms, so files written and read here keep their colours.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decoders/bmp/bmp.h"
#include "decoders/bmp/bmp_icons.h"
#include "decoders/png/png_file.h"

namespace {

// What the header reader settles for one file.
struct bmp_file {
  BITMAPFILEHEADER2 bfh;         // normalised at the end of the header reader
  RGB2 argb[BMP_MAX_COLORS];     // the colour table as read
  ULONG cclr;                    // its entries
  int iRowForm;
  BMPROWFORM form;               // uncompressed Windows rows: their order and pels
  USHORT cIconBits;              // a Windows icon of 24 or 32 bits a pel: those bits
  BOOL fPngIcon;                 // a Windows icon whose image is PNG, at the stream's position
};

void append_type(PIMAGEINFO piis, PCSZ psz) {
  size_t cch = strlen(piis->szType);
  snprintf(piis->szType + cch, sizeof piis->szType - cch, "%s", psz);
}

void append_signature(PIMAGEINFO piis, USHORT usType) {
  char sz[4] = {(char)(usType & 0xFF), (char)(usType >> 8), ' ', '\0'};
  append_type(piis, sz);
}

void parse_file_header(const BYTE* pb, PBITMAPFILEHEADER2 pbfh) {
  pbfh->usType = GetU16LE(pb);
  pbfh->cbSize = GetU32LE(pb + 2);
  pbfh->xHotspot = (SHORT)GetU16LE(pb + 6);
  pbfh->yHotspot = (SHORT)GetU16LE(pb + 8);
  pbfh->offBits = GetU32LE(pb + 10);
}

BOOL read_file_header(PDECSTREAM pds, PBITMAPFILEHEADER2 pbfh) {
  BYTE ab[BITMAPFILEHEADER_SIZE];
  if (!ReadStream(pds, ab, sizeof ab)) return FALSE;
  parse_file_header(ab, pbfh);
  return TRUE;
}

// The short form (12 bytes), widened: 16-bit sizes, no later fields.
void parse_short_info(const BYTE* pb, PBITMAPINFOHEADER2 pbmp2) {
  *pbmp2 = BITMAPINFOHEADER2{};
  pbmp2->cbFix = GetU32LE(pb);
  pbmp2->cx = GetU16LE(pb + 4);
  pbmp2->cy = GetU16LE(pb + 6);
  pbmp2->cPlanes = GetU16LE(pb + 8);
  pbmp2->cBitCount = GetU16LE(pb + 10);
}

// The long form; pb holds 64 bytes, those past the header's own length 0.
void parse_long_info(const BYTE* pb, PBITMAPINFOHEADER2 pbmp2) {
  pbmp2->cbFix = GetU32LE(pb);
  pbmp2->cx = GetU32LE(pb + 4);
  pbmp2->cy = GetU32LE(pb + 8);
  pbmp2->cPlanes = GetU16LE(pb + 12);
  pbmp2->cBitCount = GetU16LE(pb + 14);
  pbmp2->ulCompression = GetU32LE(pb + 16);
  pbmp2->cbImage = GetU32LE(pb + 20);
  pbmp2->cxResolution = GetU32LE(pb + 24);
  pbmp2->cyResolution = GetU32LE(pb + 28);
  pbmp2->cclrUsed = GetU32LE(pb + 32);
  pbmp2->cclrImportant = GetU32LE(pb + 36);
  pbmp2->usUnits = GetU16LE(pb + 40);
  pbmp2->usReserved = GetU16LE(pb + 42);
  pbmp2->usRecording = GetU16LE(pb + 44);
  pbmp2->usRendering = GetU16LE(pb + 46);
  pbmp2->cSize1 = GetU32LE(pb + 48);
  pbmp2->cSize2 = GetU32LE(pb + 52);
  pbmp2->ulColorEncoding = GetU32LE(pb + 56);
  pbmp2->ulIdentifier = GetU32LE(pb + 60);
}

// Reads an info header of cbFix bytes into ab (64 bytes, zeroed first).  The
// length is checked before anything past its first 12 bytes is read: 12 to
// 64 bytes, and for a "BM" bitmap (fWindowsLengths) also Windows' 108 and
// 124, of which the bytes past 64 (colour space and profile) are passed over.
USHORT read_info_bytes(PDECSTREAM pds, BYTE* ab, BOOL fWindowsLengths) {
  memset(ab, 0, BITMAPINFOHEADER2_SIZE);
  if (!ReadStream(pds, ab, 12)) return BMP_NOT_BITMAP;
  ULONG cbFix = GetU32LE(ab);
  BOOL fLonger = fWindowsLengths && (cbFix == BMP_WINV4_HEADER || cbFix == BMP_WINV5_HEADER);
  if (cbFix < 12 || (cbFix > BITMAPINFOHEADER2_SIZE && !fLonger)) return BMP_UNRECOGNIZED;
  ULONG cbHeld = cbFix < BITMAPINFOHEADER2_SIZE ? cbFix : BITMAPINFOHEADER2_SIZE;
  if (!ReadStream(pds, ab + 12, cbHeld - 12) || !SkipStream(pds, cbFix - cbHeld)) return BMP_NOT_BITMAP;
  return BMP_OK;
}

// Reads an info header into the in-memory header, short or long by its length.
USHORT read_info_header(PDECSTREAM pds, PBITMAPFILEHEADER2 pbfh) {
  BYTE ab[BITMAPINFOHEADER2_SIZE];
  USHORT usStatus = read_info_bytes(pds, ab, FALSE);
  if (usStatus != BMP_OK) return usStatus;
  if (GetU32LE(ab) == 12)
    parse_short_info(ab, &pbfh->bmp2);
  else
    parse_long_info(ab, &pbfh->bmp2);
  return BMP_OK;
}

// A table of 3-byte entries after a short-form header: 2^cBitCount entries
// up to 8 bits.  Returns the entries.
ULONG read_color_table_rgb(PDECSTREAM pds, PRGB2 argb, const BITMAPFILEHEADER2* pbfh, BOOL fExchangeTwo) {
  USHORT cBitCount = pbfh->bmp2.cBitCount;
  if (cBitCount > 8) return 0;
  return ReadColorEntries(pds, argb, 1u << cBitCount, 3, fExchangeTwo);
}

// Offsets that lie past the end of the file leave the stream at its end, so
// that the loaders find no rows there.
void seek_or_end(PDECSTREAM pds, ULONG ulOffset) {
  SeekStream(pds, ulOffset < pds->cbFile ? ulOffset : pds->cbFile);
}

ULONG read_table4(PDECSTREAM pds, bmp_file* pf, BOOL fExchangeTwo) {
  return ReadColorTableRGB2(pds, pf->argb, &pf->bfh, fExchangeTwo) / 4;
}

// "IC", "PT": one 1-bit bitmap of two halves, short-form header whatever its
// length says, a 3-byte table in file order.
USHORT read_mono_icon_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abInfo, PIMAGEINFO piis) {
  append_signature(piis, pf->bfh.usType);
  append_type(piis, "PM 1.1");
  parse_short_info(abInfo, &pf->bfh.bmp2);
  pf->cclr = read_color_table_rgb(pds, pf->argb, &pf->bfh, FALSE);
  pf->bfh.bmp2.cy /= 2;
  pf->iRowForm = BMP_ROWS_MONO_ICON;
  seek_or_end(pds, pf->bfh.offBits);
  return BMP_OK;
}

// "CI", "CP": the mask bitmap's header and table, then the colour bitmap's
// file header, info header and table; the colour rows are read.
USHORT read_color_icon_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abInfo, PIMAGEINFO piis) {
  append_signature(piis, pf->bfh.usType);
  RGB2 argbMask[BMP_MAX_COLORS] = {};
  if (GetU32LE(abInfo) == 12) {
    append_type(piis, "PM 1.2");
    BYTE abMaskTable[6];
    ReadStreamAvail(pds, abMaskTable, sizeof abMaskTable);
    BYTE ab[BITMAPFILEHEADER_SIZE + 12];
    if (!ReadStream(pds, ab, sizeof ab)) return BMP_NOT_BITMAP;
    parse_file_header(ab, &pf->bfh);
    parse_short_info(ab + BITMAPFILEHEADER_SIZE, &pf->bfh.bmp2);
    pf->cclr = read_color_table_rgb(pds, pf->argb, &pf->bfh, FALSE);
  } else {
    append_type(piis, "PM 2.0");
    parse_long_info(abInfo, &pf->bfh.bmp2);
    ReadColorTableRGB2(pds, argbMask, &pf->bfh, FALSE);
    pf->bfh = BITMAPFILEHEADER2{};
    if (!read_file_header(pds, &pf->bfh)) return BMP_NOT_BITMAP;
    USHORT usStatus = read_info_header(pds, &pf->bfh);
    if (usStatus != BMP_OK) return usStatus;
    if (pf->bfh.bmp2.ulCompression != BCA_UNCOMP) return BMP_UNSUPPORTED;
    pf->cclr = read_table4(pds, pf, TRUE);
  }
  pf->iRowForm = BMP_ROWS_COLOR_ICON;
  seek_or_end(pds, pf->bfh.offBits);
  return BMP_OK;
}

// The type text of a Windows info header of cbFix bytes, NULL for the
// lengths only OS/2 gives.
PCSZ windows_type(ULONG cbFix) {
  switch (cbFix) {
    case BMP_WIN3_HEADER: return "WIN 3.0";
    case BMP_WINV2_HEADER: return "WIN 3.0 V2";
    case BMP_WINV3_HEADER: return "WIN 3.0 V3";
    case BMP_WINV4_HEADER: return "WIN 3.0 V4";
    case BMP_WINV5_HEADER: return "WIN 3.0 V5";
    default: return nullptr;
  }
}

// What a Windows header says of its uncompressed rows beyond Windows 3.0:
// top first when its height is negative, and the colour masks of 16- and
// 32-bit pels (after a 40-byte header the three that follow it, in a longer
// one its own; without BI_BITFIELDS 5-5-5 and 8-8-8).  Rows stored top first
// must be uncompressed, as Windows has them; compressed ones keep their
// negative height, which the bitmap builder refuses.
USHORT read_windows_form(PDECSTREAM pds, bmp_file* pf, const BYTE* abInfo) {
  BITMAPINFOHEADER2& bmp2 = pf->bfh.bmp2;
  BMPROWFORM& form = pf->form;
  ULONG ulCompression = bmp2.ulCompression;
  BOOL fUncompressed = ulCompression == BCA_UNCOMP || ulCompression == BMP_WIN_BITFIELDS;
  if (fUncompressed && (LONG)bmp2.cy < 0) {
    form.fTopFirst = TRUE;
    bmp2.cy = 0u - bmp2.cy;
  }
  USHORT c = bmp2.cBitCount;
  if (!fUncompressed || (c != 16 && c != 32)) return BMP_OK;
  if (ulCompression == BMP_WIN_BITFIELDS) {
    BYTE abMasks[12];
    if (bmp2.cbFix == BMP_WIN3_HEADER) {
      if (!ReadStream(pds, abMasks, sizeof abMasks)) return BMP_NOT_BITMAP;
    } else {
      memcpy(abMasks, abInfo + BMP_WIN3_HEADER, sizeof abMasks);
    }
    for (int i = 0; i < 3; ++i) form.aulMask[i] = GetU32LE(abMasks + 4 * i);
    if (!CheckColorMasks(c, form.aulMask)) return BMP_UNSUPPORTED;
  } else {
    DefaultColorMasks(c, form.aulMask);
  }
  form.cBitCount = c;
  return BMP_OK;
}

USHORT read_bitmap_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abInfo, PIMAGEINFO piis) {
  append_signature(piis, pf->bfh.usType);
  ULONG cbFix = GetU32LE(abInfo);
  if (cbFix == 12) {
    append_type(piis, "PM 1.1");
    parse_short_info(abInfo, &pf->bfh.bmp2);
    pf->cclr = read_color_table_rgb(pds, pf->argb, &pf->bfh, TRUE);
    pf->iRowForm = BMP_ROWS_PLAIN;
  } else {
    PCSZ pszWindows = windows_type(cbFix);
    append_type(piis, pszWindows ? pszWindows : "PM 2.0");
    parse_long_info(abInfo, &pf->bfh.bmp2);
    if (pszWindows) {
      USHORT usStatus = read_windows_form(pds, pf, abInfo);
      if (usStatus != BMP_OK) return usStatus;
    } else if (pf->bfh.bmp2.usRecording != 0) {
      return BMP_UNSUPPORTED;
    }
    pf->cclr = read_table4(pds, pf, !pszWindows);
    switch (pf->bfh.bmp2.ulCompression) {
      case BCA_UNCOMP:
        pf->iRowForm = BMP_ROWS_PLAIN;
        break;
      case BMP_WIN_BITFIELDS:
        pf->iRowForm = pf->form.cBitCount ? BMP_ROWS_PLAIN : BMP_ROWS_UNKNOWN;
        break;
      case BCA_RLE4:
        pf->iRowForm = BMP_ROWS_RLE4;
        append_type(piis, " RLE4");
        break;
      case BCA_RLE8:
        pf->iRowForm = BMP_ROWS_RLE8;
        append_type(piis, " RLE8");
        break;
      default:
        pf->iRowForm = BMP_ROWS_UNKNOWN;
    }
  }
  seek_or_end(pds, pf->bfh.offBits);
  return BMP_OK;
}

// The header reader: classifies one file header (or array element) whose
// info header bytes are in abInfo, reads its colour table and leaves the
// stream at the first row.
USHORT read_element_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abInfo, PIMAGEINFO piis) {
  USHORT usStatus;
  switch (pf->bfh.usType) {
    case BFT_ICON:
    case BFT_POINTER:
      usStatus = read_mono_icon_header(pds, pf, abInfo, piis);
      break;
    case BFT_COLORICON:
    case BFT_COLORPOINTER:
      usStatus = read_color_icon_header(pds, pf, abInfo, piis);
      break;
    case BFT_BMAP:
      usStatus = read_bitmap_header(pds, pf, abInfo, piis);
      break;
    default:
      return BMP_NOT_BITMAP;
  }
  if (usStatus == BMP_OK) NormalizeBitmapHeader(&pf->bfh);
  return usStatus;
}

// Windows icon file: the 22-byte directory, then the first image's 40-byte
// header, its 4-byte table, colour rows and mask rows; or, in the icons of
// Windows Vista and later, a whole PNG file in place of the header.  The
// image's size is taken from its own header, so the directory's 0 for a
// side of 256 needs nothing of its own.
USHORT read_win_icon_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abDir14, PIMAGEINFO piis) {
  static const BYTE abPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  BYTE abDir[22];
  memcpy(abDir, abDir14, BITMAPFILEHEADER_SIZE);
  if (!ReadStream(pds, abDir + BITMAPFILEHEADER_SIZE, 8)) return BMP_NOT_BITMAP;
  if (GetU16LE(abDir + 2) != 1) return BMP_NOT_BITMAP;
  USHORT cImages = GetU16LE(abDir + 4);
  snprintf(piis->szType, sizeof piis->szType, "WCI");
  BYTE abInfo[BITMAPINFOHEADER2_SIZE] = {};
  ULONG offImage = GetU32LE(abDir + 18);
  if (!SeekStream(pds, offImage) || !ReadStream(pds, abInfo, sizeof abPng)) return BMP_NOT_BITMAP;
  if (memcmp(abInfo, abPng, sizeof abPng) == 0) {
    append_type(piis, " PNG");
    if (cImages > 1) append_type(piis, " 1/M");
    pf->fPngIcon = TRUE;
    return SeekStream(pds, offImage) ? BMP_OK : BMP_NOT_BITMAP;
  }
  if (!ReadStream(pds, abInfo + sizeof abPng, 40 - sizeof abPng)) return BMP_NOT_BITMAP;
  pf->bfh = BITMAPFILEHEADER2{};
  parse_long_info(abInfo, &pf->bfh.bmp2);
  append_type(piis, " WIN 3.0");
  if (pf->bfh.bmp2.ulCompression != BCA_UNCOMP) return BMP_UNSUPPORTED;
  USHORT c = pf->bfh.bmp2.cBitCount;
  if (c == 24 || c == 32) {
    pf->cIconBits = c;
    append_type(piis, c == 24 ? " 24" : " 32");
  }
  pf->cclr = read_table4(pds, pf, FALSE);
  pf->bfh.bmp2.cy /= 2;
  pf->iRowForm = BMP_ROWS_WIN_ICON;
  NormalizeBitmapHeader(&pf->bfh);
  // Only the first image is read; the mark tells that there are more.
  if (cImages > 1) append_type(piis, " 1/M");
  return BMP_OK;
}

USHORT read_array_header(PDECSTREAM pds, bmp_file* pf, const BYTE* abArray, PIMAGEINFO piis) {
  snprintf(piis->szType, sizeof piis->szType, "BA (");
  ULONG offNext = GetU32LE(abArray + 6);
  pf->bfh = BITMAPFILEHEADER2{};
  if (!read_file_header(pds, &pf->bfh)) return BMP_NOT_BITMAP;
  BYTE abInfo[BITMAPINFOHEADER2_SIZE];
  USHORT usStatus = read_info_bytes(pds, abInfo, pf->bfh.usType == BFT_BMAP);
  if (usStatus == BMP_OK) usStatus = read_element_header(pds, pf, abInfo, piis);
  if (usStatus != BMP_OK) return usStatus;
  append_type(piis, ")");
  if (offNext != 0) append_type(piis, " 1/M");
  return BMP_OK;
}

USHORT read_header(PDECSTREAM pds, bmp_file* pf, PIMAGEINFO piis) {
  BYTE ab[BITMAPFILEHEADER_SIZE];
  if (!ReadStream(pds, ab, sizeof ab)) return BMP_NOT_BITMAP;
  parse_file_header(ab, &pf->bfh);
  switch (pf->bfh.usType) {
    case BFT_ICON:
    case BFT_POINTER:
    case BFT_COLORICON:
    case BFT_COLORPOINTER:
    case BFT_BMAP: {
      piis->szType[0] = '\0';
      BYTE abInfo[BITMAPINFOHEADER2_SIZE];
      USHORT usStatus = read_info_bytes(pds, abInfo, pf->bfh.usType == BFT_BMAP);
      if (usStatus != BMP_OK) return usStatus;
      return read_element_header(pds, pf, abInfo, piis);
    }
    case BFT_BITMAPARRAY:
      return read_array_header(pds, pf, ab, piis);
    case 0:
      return read_win_icon_header(pds, pf, ab, piis);
    default:
      return BMP_NOT_BITMAP;
  }
}

USHORT load_rows(HAB hab, HWND hwndObject, PDECSTREAM pds, const bmp_file* pf, PIMAGEINFO piis,
                 PBITMAPINFO2 pbmi) {
  HPS hps = piis->hps;
  switch (pf->iRowForm) {
    case BMP_ROWS_PLAIN:
      return ReadBitmapRowsAs(hab, hwndObject, pds, hps, pbmi, &pf->form);
    case BMP_ROWS_MONO_ICON:
      return read_mono_icon_rows(hab, hwndObject, pds, hps, pbmi);
    case BMP_ROWS_COLOR_ICON:
      return read_color_icon_rows(hab, hwndObject, pds, hps, pbmi, pf->argb, pf->cclr);
    case BMP_ROWS_WIN_ICON:
      if (pf->cIconBits) return read_win_true_icon_rows(hab, hwndObject, pds, hps, pbmi, pf->cIconBits);
      return read_win_icon_rows(hab, hwndObject, pds, hps, pbmi, pf->argb, pf->cclr);
    case BMP_ROWS_RLE4:
      return ReadBitmapRowsRLE4(hab, hwndObject, pds, hps, pbmi);
    case BMP_ROWS_RLE8:
      return ReadBitmapRowsRLE8(hab, hwndObject, pds, hps, pbmi);
    default:
      return BMP_UNSUPPORTED;
  }
}

// Makes the device context, presentation space, palette and bitmap (each
// into iis as soon as it exists) and loads the rows.  Two colours or fewer
// select the null palette.
USHORT build_bitmap(HAB hab, HWND hwndObject, PDECSTREAM pds, bmp_file* pf, PIMAGEINFO piis) {
  static const IMAGESTEPS steps = {BMP_NO_DC,     BMP_NO_PS,             BMP_NO_INFO_MEMORY, BMP_NO_PALETTE,
                                   BMP_NO_BITMAP, BMP_SET_BITMAP_FAILED, TRUE,               nullptr};
  const BITMAPINFOHEADER2* pbmp2 = &pf->bfh.bmp2;
  // A negative height that is still there (rows top first in an OS/2 or a
  // compressed bitmap) and pels the bitmap has no form for are forms this
  // decoder does not read; 16- and 32-bit pels of uncompressed Windows rows
  // are made 24-bit, as are the pels of true-colour icons.
  USHORT c = pbmp2->cBitCount;
  BOOL fMasked = pf->form.cBitCount != 0 || pf->cIconBits != 0;
  if ((LONG)pbmp2->cy < 0 || (c != 1 && c != 4 && c != 8 && c != 24 && !fMasked)) return BMP_UNSUPPORTED;
  IMAGESHAPE shape{};
  shape.cx = pbmp2->cx;
  shape.cy = pbmp2->cy;
  shape.cBitCount = fMasked ? 24 : pbmp2->cBitCount;
  shape.prgbColors = pf->argb;
  shape.cColors = pf->cclr;
  PBITMAPINFO2 pbmi = nullptr;
  USHORT usStatus = CreateImage(hab, hwndObject, piis, &shape, &steps, &pbmi);
  if (usStatus == BMP_OK) usStatus = load_rows(hab, hwndObject, pds, pf, piis, pbmi);
  free(pbmi);
  return usStatus;
}

// The BMP decoder's status for one of the PNG decoder's, for an icon's PNG
// image: a damaged image is one this decoder does not recognise.
USHORT bmp_status_of_png(USHORT usPng) {
  switch (usPng) {
    case PNG_OK: return BMP_OK;
    case PNG_STOP: return BMP_STOPPED;
    case PNG_ERR_INFO_MEMORY: return BMP_NO_INFO_MEMORY;
    case PNG_ERR_ROW_MEMORY: return BMP_NO_ROW_MEMORY;
    case PNG_ERR_DC: return BMP_NO_DC;
    case PNG_ERR_PS: return BMP_NO_PS;
    case PNG_ERR_BITMAP: return BMP_NO_BITMAP;
    case PNG_ERR_SET_BITMAP: return BMP_SET_BITMAP_FAILED;
    case PNG_ERR_SET_BITS: return BMP_SET_BITS_FAILED;
    case PNG_ERR_PALETTE: return BMP_NO_PALETTE;
    case PNG_ERR_TOO_LARGE: return BMP_UNSUPPORTED;
    default: return BMP_NOT_BITMAP;
  }
}

// An icon's PNG image, its alpha composed on white as the other icons'
// transparent pels are; the type text stays the icon's.
USHORT load_png_icon(HWND hwndObject, PDECSTREAM pds, PIMAGEINFO piis) {
  CHAR szType[sizeof piis->szType];
  memcpy(szType, piis->szType, sizeof szType);
  USHORT usStatus = bmp_status_of_png(LoadPNGStream(hwndObject, piis, pds, 0x00FFFFFF));
  memcpy(piis->szType, szType, sizeof szType);
  return usStatus;
}

}  // namespace

USHORT LoadBMPFile(HWND hwndObject, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  DECSTREAM ds;
  if (!OpenStream(&ds, piis->szFileName)) return BMP_OPEN_FAILED;
  bmp_file* pf = (bmp_file*)calloc(1, sizeof(bmp_file));
  if (!pf) {
    CloseStream(&ds);
    return BMP_NO_INFO_MEMORY;
  }
  USHORT usStatus = read_header(&ds, pf, piis);
  if (usStatus == BMP_OK && pf->fPngIcon) {
    usStatus = load_png_icon(hwndObject, &ds, piis);
    CloseStream(&ds);
    free(pf);
    return usStatus;
  }
  if (usStatus == BMP_OK) usStatus = build_bitmap(hab, hwndObject, &ds, pf, piis);
  CloseStream(&ds);
  if (usStatus == BMP_OK) {
    const BITMAPINFOHEADER2& bmp2 = pf->bfh.bmp2;
    piis->cb = sizeof(IMAGEINFO);
    piis->cx = bmp2.cx;
    piis->cy = bmp2.cy;
    // 16- and 32-bit pels have the colours their masks give.
    if (pf->form.cBitCount)
      piis->ulColors = QueryMaskColors(pf->form.aulMask);
    else if (pf->cIconBits)
      piis->ulColors = 1UL << 24;
    else
      piis->ulColors = bmp2.cBitCount > 31 ? 0 : 1u << bmp2.cBitCount;
    piis->cBitCount = bmp2.cBitCount;
    piis->cPlanes = bmp2.cPlanes;
  }
  free(pf);
  return usStatus;
}
