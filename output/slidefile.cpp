// The slide group file (*.VX1): the slide group bitmap as an OS/2 2.0 bitmap
// file with the 64-byte header (RLE8 for 8 bits per pel, RLE4 for 4 bits,
// uncompressed otherwise), then a 32-byte trailer with the group header, then
// the path of every slide's file, one per line.  The header field
// ulIdentifier carries the tag 0xBD in its top byte and the trailer's offset
// in its low 24 bits; that is how the reader knows its own files, while any
// program that reads OS/2 2.0 bitmaps sees a picture.  A trailer at 16 MB or
// beyond does not fit those bits: its offset is written as all ones, and the
// reader finds the trailer where the header places the end of the pixel data
// (offBits plus the rows, or plus cbImage when compressed), checked by the
// trailer's length and signature.  Smaller files are as they always were.
//
// The writer goes through output/outfile.h, so a failed or stopped save
// leaves an existing file as it was.  Pixel data past what the header's
// 32-bit fields can address is refused (status 11).  So is a list with a
// name that holds a line feed (status 12), which would read back as two
// names and move every later name onto the wrong slide.  The reader uses the
// BMP decoder's colour-table reader, header normaliser and row loaders.
#include "output/slidefile.h"

#include <cstdlib>
#include <cstring>

#include "core/bitmaps.h"
#include "core/debuglog.h"
#include "core/file_list.h"
#include "core/state.h"
#include "decoders/bmp/bmp.h"
#include "output/bmpwrite.h"

namespace {

// Writer statuses beyond the shared ones (message 9800 + status).
#define STORE_TOO_LARGE 11
#define STORE_NAME_WITH_LINE_BREAK 12

// Reader statuses (message 9900 + status).
#define LOAD_OPEN_FAILED 1
#define LOAD_NOT_GROUP_FILE 2
#define LOAD_NO_DC 3
#define LOAD_NO_PS 4
#define LOAD_NO_INFO_MEMORY 5
#define LOAD_NO_PALETTE 6
#define LOAD_NO_BITMAP 7
#define LOAD_SET_BITMAP_FAILED 8
#define LOAD_UNSUPPORTED_ROWS 9
#define LOAD_NO_ROW_MEMORY 10
#define LOAD_SET_BITS_FAILED 11
#define LOAD_BLIT_FAILED 12
#define LOAD_NO_SIGNATURE 13
#define LOAD_DETACH_FAILED 14
#define LOAD_DELETE_FAILED 15
#define LOAD_NO_NAME_MEMORY 16

#define GROUP_TAG 0xBD000000u
#define GROUP_TAG_MASK 0xFF000000u
#define GROUP_OFFSET_MASK 0x00FFFFFFu
// The offset of a trailer that lies at or past GROUP_OFFSET_MASK.
#define GROUP_OFFSET_PAST_24_BITS GROUP_OFFSET_MASK
#define GROUP_MAX_FILE_BYTES 0xFFFFFFFFu
#define GROUP_TRAILER_BYTES 32
#define GROUP_TRAILER_SIGNATURE 0xBDBD
#define GROUP_TRAILER_VERSION 1
#define GROUP_HEADER_BYTES 24

// ---------------------------------------------------------------- writing

// The bytes the names take in the file: each path and its line feed.  FALSE
// when a name holds a line feed itself: it would read back as two names and
// shift every later name onto the wrong slide.
BOOL measure_names(char** ppszFiles, uint64_t* pcb) {
  *pcb = 0;
  for (ULONG i = 0; ppszFiles && i < FILELIST_SLOTS && ppszFiles[i]; ++i) {
    if (strchr(ppszFiles[i], '\n')) return FALSE;
    *pcb += strlen(ppszFiles[i]) + 1;
  }
  return TRUE;
}

void put_file_header(BYTE* pb, const BITMAPINFOHEADER2* pbmp, ULONG offBits) {
  PutFileHeader(pb, BFT_BMAP, BITMAPFILEHEADER2_SIZE, 0, 0, offBits);
  PutInfoHeader2(pb + BITMAPFILEHEADER_SIZE, pbmp);
}

void write_trailer_and_names(POUTFILE pof, const GROUPHDR* phdr, char** ppszFiles) {
  BYTE ab[GROUP_TRAILER_BYTES];
  PutU32LE(ab, GROUP_TRAILER_BYTES);
  PutU16LE(ab + 4, GROUP_TRAILER_SIGNATURE);
  PutU16LE(ab + 6, GROUP_TRAILER_VERSION);
  PutU32LE(ab + 8, phdr->cbHeader);
  PutU32LE(ab + 12, phdr->cx);
  PutU32LE(ab + 16, phdr->cy);
  PutU32LE(ab + 20, phdr->cxSlide);
  PutU32LE(ab + 24, phdr->cySlide);
  PutU32LE(ab + 28, phdr->cSlides);
  WriteOutFile(pof, ab, sizeof ab);
  for (ULONG i = 0; ppszFiles && i < FILELIST_SLOTS && ppszFiles[i]; ++i) {
    WriteOutFile(pof, ppszFiles[i], strlen(ppszFiles[i]));
    WriteOutFile(pof, "\n", 1);
  }
}

// The colour table and the rows, after the provisional header.  Returns 0 or
// a status; on 0 *pcbPixels holds the pixel data's length.
USHORT write_bitmap(HAB hab, HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, const BITMAPINFOHEADER2* pbmp,
                    ULONG offBits, POUTFILE pof, uint64_t* pcbPixels) {
  ROWWRITER rw;
  USHORT us = AllocRowWriter(&rw, hab, hwndObject, pdsplopts->hpsSave, pbmp);
  if (us == 0 && !QueryRowWriterTable(&rw)) {
    LogPMError(hwndFrame, "StoreCustomBMPFile: GpiQueryBitmapBits - color table", FALSE);
    us = BMPW_TABLE_QUERY_FAILED;
  }
  if (us == 0) {
    ULONG cEntries = QueryColorTableBytes(pbmp, 1);
    if (pbmp->cBitCount == 1) ExchangeTwoColors(rw.pbmi->argbColor);
    BYTE ab[BMP_MAX_COLORS * 4];
    PutColorTable(ab, rw.pbmi->argbColor, cEntries, FALSE);
    WriteOutFile(pof, ab, cEntries * 4);
    switch (WriteBitmapRows(&rw, pof, GROUP_MAX_FILE_BYTES - offBits, pcbPixels)) {
      case ROWS_QUERY_FAILED:
        LogPMError(hwndFrame, "StoreCustomBMPFile: GpiQueryBitmapBits - bitmap bits", FALSE);
        us = BMPW_BITS_QUERY_FAILED;
        break;
      case ROWS_STOPPED:
        us = GROUP_STORE_STOP_STATUS;
        break;
      case ROWS_TOO_LONG:
        us = STORE_TOO_LARGE;
        break;
    }
  }
  FreeRowWriter(&rw);
  return us;
}

// ---------------------------------------------------------------- reading

// What one load holds while it runs.
struct group_load {
  DECSTREAM ds;
  BITMAPFILEHEADER2 bfh;
  RGB2 argb[BMP_MAX_COLORS];
  ULONG cclr;
  int iRowForm;
  ULONG offTrailer;
  BOOL fTrailerChecked;  // the offset was worked out: the trailer must prove itself
  HDC hdc;
  HPS hps;
  HBITMAP hbm;
  HPAL hpal;
};

void parse_header(const BYTE* pb, PBITMAPFILEHEADER2 pbfh) {
  pbfh->usType = GetU16LE(pb);
  pbfh->cbSize = GetU32LE(pb + 2);
  pbfh->xHotspot = SHORT(GetU16LE(pb + 6));
  pbfh->yHotspot = SHORT(GetU16LE(pb + 8));
  pbfh->offBits = GetU32LE(pb + 10);
  PBITMAPINFOHEADER2 p = &pbfh->bmp2;
  pb += BITMAPFILEHEADER_SIZE;
  p->cbFix = GetU32LE(pb);
  p->cx = GetU32LE(pb + 4);
  p->cy = GetU32LE(pb + 8);
  p->cPlanes = GetU16LE(pb + 12);
  p->cBitCount = GetU16LE(pb + 14);
  p->ulCompression = GetU32LE(pb + 16);
  p->cbImage = GetU32LE(pb + 20);
  p->cxResolution = GetU32LE(pb + 24);
  p->cyResolution = GetU32LE(pb + 28);
  p->cclrUsed = GetU32LE(pb + 32);
  p->cclrImportant = GetU32LE(pb + 36);
  p->usUnits = GetU16LE(pb + 40);
  p->usReserved = GetU16LE(pb + 42);
  p->usRecording = GetU16LE(pb + 44);
  p->usRendering = GetU16LE(pb + 46);
  p->cSize1 = GetU32LE(pb + 48);
  p->cSize2 = GetU32LE(pb + 52);
  p->ulColorEncoding = GetU32LE(pb + 56);
  p->ulIdentifier = GetU32LE(pb + 60);
}

// The header, the colour table and the tag; leaves the stream at the rows.
USHORT read_group_header(group_load* pgl) {
  BYTE ab[BITMAPFILEHEADER2_SIZE];
  if (!ReadStream(&pgl->ds, ab, sizeof ab)) return LOAD_NOT_GROUP_FILE;
  parse_header(ab, &pgl->bfh);
  if (pgl->bfh.usType != BFT_BMAP || pgl->bfh.bmp2.cbFix != BITMAPINFOHEADER2_SIZE) return LOAD_NOT_GROUP_FILE;
  pgl->cclr = ReadColorTableRGB2(&pgl->ds, pgl->argb, &pgl->bfh, TRUE) / 4;
  switch (pgl->bfh.bmp2.ulCompression) {
    case BCA_UNCOMP:
      pgl->iRowForm = BMP_ROWS_PLAIN;
      break;
    case BCA_RLE4:
      pgl->iRowForm = BMP_ROWS_RLE4;
      break;
    case BCA_RLE8:
      pgl->iRowForm = BMP_ROWS_RLE8;
      break;
    default:
      pgl->iRowForm = BMP_ROWS_UNKNOWN;
  }
  // Rows that lie past the end are rows the file does not hold.
  SeekStream(&pgl->ds, pgl->bfh.offBits < pgl->ds.cbFile ? pgl->bfh.offBits : pgl->ds.cbFile);
  if ((pgl->bfh.bmp2.ulIdentifier & GROUP_TAG_MASK) != GROUP_TAG) return LOAD_NO_SIGNATURE;
  pgl->offTrailer = pgl->bfh.bmp2.ulIdentifier & GROUP_OFFSET_MASK;
  pgl->fTrailerChecked = FALSE;
  if (pgl->offTrailer == GROUP_OFFSET_PAST_24_BITS) {
    uint64_t cbPixels =
        pgl->iRowForm == BMP_ROWS_PLAIN ? QueryRowBytes(&pgl->bfh.bmp2) * pgl->bfh.bmp2.cy : pgl->bfh.bmp2.cbImage;
    uint64_t off = uint64_t(pgl->bfh.offBits) + cbPixels;
    pgl->offTrailer = off > GROUP_MAX_FILE_BYTES ? GROUP_MAX_FILE_BYTES : ULONG(off);
    pgl->fTrailerChecked = TRUE;
  }
  NormalizeBitmapHeader(&pgl->bfh);
  return 0;
}

USHORT select_load_palette(HAB hab, group_load* pgl, BOOL fPaletteMgr) {
  if (!fPaletteMgr) return 0;
  if (pgl->cclr <= 2) {
    GpiSelectPalette(pgl->hps, NULLHANDLE);
    return 0;
  }
  ULONG aul[BMP_MAX_COLORS];
  for (ULONG i = 0; i < pgl->cclr; ++i)
    aul[i] = (ULONG(pgl->argb[i].bRed) << 16) | (ULONG(pgl->argb[i].bGreen) << 8) | pgl->argb[i].bBlue;
  ULONG fl = LCOL_PURECOLOR | (pgl->cclr == BMP_MAX_COLORS ? LCOL_OVERRIDE_DEFAULT_COLORS : 0);
  pgl->hpal = GpiCreatePalette(hab, fl, LCOLF_CONSECRGB, pgl->cclr, aul);
  if (!pgl->hpal) return LOAD_NO_PALETTE;
  GpiSelectPalette(pgl->hps, pgl->hpal);
  return 0;
}

// The loaders' statuses in this reader's table.  A run-length move past the
// rows of a chunk is something no slide group file holds.
USHORT load_status_of(USHORT usRows) {
  switch (usRows) {
    case BMP_OK:
      return 0;
    case BMP_SET_BITS_FAILED:
      return LOAD_SET_BITS_FAILED;
    case BMP_NO_ROW_MEMORY:
      return LOAD_NO_ROW_MEMORY;
    case BMP_STOPPED:
      return GROUP_LOAD_STOP_STATUS;
    case BMP_UNSUPPORTED:
      return LOAD_NOT_GROUP_FILE;
    default:
      return LOAD_UNSUPPORTED_ROWS;
  }
}

USHORT load_rows(HAB hab, HWND hwndObject, group_load* pgl, PBITMAPINFO2 pbmi) {
  switch (pgl->iRowForm) {
    case BMP_ROWS_PLAIN:
      return load_status_of(ReadBitmapRows(hab, hwndObject, &pgl->ds, pgl->hps, pbmi));
    case BMP_ROWS_RLE4:
      return load_status_of(ReadBitmapRowsRLE4(hab, hwndObject, &pgl->ds, pgl->hps, pbmi));
    case BMP_ROWS_RLE8:
      return load_status_of(ReadBitmapRowsRLE8(hab, hwndObject, &pgl->ds, pgl->hps, pbmi));
    default:
      return LOAD_UNSUPPORTED_ROWS;
  }
}

// The file's image in a bitmap of its own format.
USHORT load_temp_bitmap(HAB hab, HWND hwndObject, group_load* pgl, BOOL fPaletteMgr) {
  const BITMAPINFOHEADER2* pbmp2 = &pgl->bfh.bmp2;
  pgl->hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!pgl->hdc) return LOAD_NO_DC;
  SIZEL sizl = {LONG(pbmp2->cx), LONG(pbmp2->cy)};
  pgl->hps = GpiCreatePS(hab, pgl->hdc, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  if (!pgl->hps) return LOAD_NO_PS;
  ULONG cTable = pbmp2->cBitCount <= 8 ? 1u << pbmp2->cBitCount : 0;
  auto pbmi = static_cast<PBITMAPINFO2>(calloc(1, sizeof(BITMAPINFO2) + (cTable ? cTable - 1 : 0) * sizeof(RGB2)));
  if (!pbmi) return LOAD_NO_INFO_MEMORY;
  memcpy(pbmi, pbmp2, sizeof(BITMAPINFOHEADER2));
  memcpy(pbmi->argbColor, pgl->argb, (pgl->cclr < cTable ? pgl->cclr : cTable) * sizeof(RGB2));
  USHORT us = select_load_palette(hab, pgl, fPaletteMgr);
  if (us == 0) {
    pgl->hbm = GpiCreateBitmap(pgl->hps, const_cast<PBITMAPINFOHEADER2>(pbmp2), 0, nullptr, nullptr);
    if (!pgl->hbm)
      us = LOAD_NO_BITMAP;
    else if (GpiSetBitmap(pgl->hps, pgl->hbm) == HBM_ERROR)
      us = LOAD_SET_BITMAP_FAILED;
    else
      us = load_rows(hab, hwndObject, pgl, pbmi);
  }
  free(pbmi);
  return us;
}

void release_temp_bitmap(group_load* pgl) {
  if (pgl->hpal) {
    if (pgl->hps) GpiSelectPalette(pgl->hps, NULLHANDLE);
    GpiDeletePalette(pgl->hpal);
    pgl->hpal = NULLHANDLE;
  }
  DestroyBitmap(&pgl->hdc, &pgl->hps, &pgl->hbm);
}

// A slide group bitmap of cx x cy at the display's format, or 0.
void create_group_bitmap(HAB hab, HWND hwndFrame, PDSPLOPTS pdsplopts, ULONG cx, ULONG cy) {
  USHORT cBitCount = pdsplopts->usDisplayBitCount;
  CreateBitmap(hab, &pdsplopts->hdcSave, &pdsplopts->hpsSave, &pdsplopts->hbmSave, cx, cy, &cBitCount, hwndFrame);
  if (pdsplopts->hbmSave) {
    pdsplopts->cx = cx;
    pdsplopts->cy = cy;
  }
}

// Puts the loaded image in place of the slide group bitmap.  When no bitmap
// of the image's size can be made, the group gets a 100 x 100 one, so the
// window never keeps a size without a bitmap behind it.
USHORT replace_group_bitmap(HAB hab, HWND hwndFrame, PDSPLOPTS pdsplopts, group_load* pgl) {
  if (GpiSetBitmap(pdsplopts->hpsSave, NULLHANDLE) == HBM_ERROR) {
    LogPMError(hwndFrame, "LoadCustomBMPFile: GpiSetBitmap pdsplopts->hpsSave - NULLHANDLE", FALSE);
    return LOAD_DETACH_FAILED;
  }
  if (pdsplopts->hbmSave && !GpiDeleteBitmap(pdsplopts->hbmSave)) {
    LogPMError(hwndFrame, "LoadCustomBMPFile: GpiDeleteBitmap pdsplopts->hbmSave", TRUE);
    return LOAD_DELETE_FAILED;
  }
  pdsplopts->hbmSave = NULLHANDLE;
  ULONG cx = pgl->bfh.bmp2.cx, cy = pgl->bfh.bmp2.cy;
  create_group_bitmap(hab, hwndFrame, pdsplopts, cx, cy);
  if (!pdsplopts->hbmSave) {
    create_group_bitmap(hab, hwndFrame, pdsplopts, 100, 100);
    return LOAD_NO_BITMAP;
  }
  IMAGEBUNDLE ib{};
  ib.lColor = CLR_WHITE;
  ib.lBackColor = CLR_BLACK;
  GpiSetAttrs(pdsplopts->hpsSave, PRIM_IMAGE, IBB_COLOR | IBB_BACK_COLOR, 0, &ib);
  POINTL aptl[4] = {{0, 0}, {LONG(cx), LONG(cy)}, {0, 0}, {LONG(cx), LONG(cy)}};
  if (GpiBitBlt(pdsplopts->hpsSave, pgl->hps, 4, aptl, ROP_SRCCOPY, BBO_IGNORE) == GPI_ERROR) {
    LogPMError(hwndFrame, "LoadCustomBMPFile: GpiBitBlt iis.hps - pdsplopts->hpsSave", TRUE);
    return LOAD_BLIT_FAILED;
  }
  return 0;
}

// One name line: the bytes up to its line feed (or the end of the file).
// FALSE at the end of the file, or when the line does not fit a path.
BOOL read_name_line(PDECSTREAM pds, char* psz, size_t cchMax, BOOL* pfTooLong) {
  size_t cch = 0;
  BYTE b;
  BOOL fAny = FALSE;
  *pfTooLong = FALSE;
  while (ReadU8(pds, &b)) {
    fAny = TRUE;
    if (b == '\n') break;
    if (cch + 1 >= cchMax) {
      *pfTooLong = TRUE;
      return FALSE;
    }
    psz[cch++] = char(b);
  }
  psz[cch] = '\0';
  return fAny;
}

// Reads the names into the list; returns 0, LOAD_NO_NAME_MEMORY or, for a
// line longer than any path, LOAD_NOT_GROUP_FILE.  *pcNames: names read.
USHORT read_names(PDECSTREAM pds, ULONG cSlides, char** ppszFiles, ULONG* pcNames) {
  char* pszLine = static_cast<char*>(malloc(CCHMAXPATHNAME));
  if (!pszLine) return LOAD_NO_NAME_MEMORY;
  USHORT us = 0;
  ULONG i = 0;
  for (BOOL fTooLong = FALSE; i < cSlides && i < FILELIST_SLOTS; ++i) {
    if (!read_name_line(pds, pszLine, CCHMAXPATHNAME, &fTooLong)) {
      if (fTooLong) us = LOAD_NOT_GROUP_FILE;
      break;
    }
    ppszFiles[i] = strdup(pszLine);
    if (!ppszFiles[i]) {
      us = LOAD_NO_NAME_MEMORY;
      break;
    }
  }
  free(pszLine);
  *pcNames = i;
  return us;
}

// The trailer and the names.  The counts follow the names actually read, so
// that no slide can name a list entry that does not exist.
USHORT read_trailer(PDECSTREAM pds, ULONG offTrailer, BOOL fCheck, PDSPLOPTS pdsplopts, char** ppszFiles) {
  BYTE ab[GROUP_TRAILER_BYTES];
  GROUPHDR hdr = {GROUP_HEADER_BYTES, pdsplopts->cx, pdsplopts->cy, 0, 0, 0};
  USHORT us = LOAD_NOT_GROUP_FILE;
  ULONG cNames = 0;
  if (SeekStream(pds, offTrailer) && ReadStream(pds, ab, sizeof ab) &&
      (!fCheck || (GetU32LE(ab) == GROUP_TRAILER_BYTES && GetU16LE(ab + 4) == GROUP_TRAILER_SIGNATURE))) {
    hdr.cbHeader = GetU32LE(ab + 8);
    hdr.cx = GetU32LE(ab + 12);
    hdr.cy = GetU32LE(ab + 16);
    hdr.cxSlide = GetU32LE(ab + 20);
    hdr.cySlide = GetU32LE(ab + 24);
    hdr.cSlides = GetU32LE(ab + 28);
    us = ppszFiles ? read_names(pds, hdr.cSlides, ppszFiles, &cNames) : 0;
  }
  hdr.cSlides = cNames;
  pdsplopts->hdr = hdr;
  pdsplopts->cSlides = USHORT(cNames);
  pdsplopts->cSlidesDone = USHORT(cNames);
  return us;
}

USHORT load_group(HAB hab, HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles, group_load* pgl) {
  USHORT us = read_group_header(pgl);
  if (us == 0) us = load_temp_bitmap(hab, hwndObject, pgl, pdsplopts->fPaletteMgrAvail);
  if (us == 0) us = replace_group_bitmap(hab, hwndFrame, pdsplopts, pgl);
  release_temp_bitmap(pgl);
  if (us == 0) us = read_trailer(&pgl->ds, pgl->offTrailer, pgl->fTrailerChecked, pdsplopts, ppszFiles);
  return us;
}

}  // namespace

USHORT StoreCustomBMPFile(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(pdsplopts->hbmSave, &bmp)) {
    LogPMError(hwndFrame, "StoreCustomBMPFile: GpiQueryBitmapInfoHeader", FALSE);
    return BMPW_HEADER_QUERY_FAILED;
  }
  bmp.cclrUsed = 0;
  bmp.cclrImportant = 0;
  ULONG offBits = BITMAPFILEHEADER2_SIZE + QueryColorTableBytes(&bmp, 4);
  BOOL fCompressed = SetQueryCompression(&bmp, TRUE);
  uint64_t cbUncompressed = offBits + QueryRowBytes(&bmp) * bmp.cy;
  if (!fCompressed && cbUncompressed > GROUP_MAX_FILE_BYTES - GROUP_TRAILER_BYTES) return STORE_TOO_LARGE;
  uint64_t cbNames;
  if (!measure_names(ppszFiles, &cbNames)) return STORE_NAME_WITH_LINE_BREAK;

  OUTFILE of;
  USHORT us = OpenOutFile(&of, pdsplopts->szGroupFile, cbUncompressed + GROUP_TRAILER_BYTES + cbNames);
  if (us != OUTFILE_OK) return us;
  BYTE abHeader[BITMAPFILEHEADER2_SIZE];
  put_file_header(abHeader, &bmp, offBits);
  WriteOutFile(&of, abHeader, sizeof abHeader);
  uint64_t cbPixels = 0;
  us = write_bitmap(hab, hwndObject, hwndFrame, pdsplopts, &bmp, offBits, &of, &cbPixels);
  if (us != 0) {
    DiscardOutFile(&of);
    return us;
  }
  if (fCompressed) bmp.cbImage = ULONG(cbPixels);
  ULONG offTrailer = offBits + ULONG(cbPixels);
  bmp.ulIdentifier = GROUP_TAG | (offTrailer < GROUP_OFFSET_PAST_24_BITS ? offTrailer : GROUP_OFFSET_PAST_24_BITS);
  put_file_header(abHeader, &bmp, offBits);
  SeekOutFile(&of, 0);
  WriteOutFile(&of, abHeader, sizeof abHeader);
  SeekOutFile(&of, offTrailer);
  write_trailer_and_names(&of, &pdsplopts->hdr, ppszFiles);
  return CommitOutFile(&of);
}

USHORT CheckCustomBMPFile(PCSZ pszFile) {
  auto pgl = static_cast<group_load*>(calloc(1, sizeof(group_load)));
  if (!pgl) return LOAD_NO_INFO_MEMORY;
  USHORT us = LOAD_OPEN_FAILED;
  if (OpenStream(&pgl->ds, pszFile)) {
    us = read_group_header(pgl);
    CloseStream(&pgl->ds);
  }
  free(pgl);
  return us;
}

USHORT LoadCustomBMPFile(HWND hwndObject, HWND hwndFrame, PDSPLOPTS pdsplopts, char** ppszFiles) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  auto pgl = static_cast<group_load*>(calloc(1, sizeof(group_load)));
  if (!pgl) return LOAD_NO_INFO_MEMORY;
  USHORT us = LOAD_OPEN_FAILED;
  if (OpenStream(&pgl->ds, pdsplopts->szGroupFile)) {
    us = load_group(hab, hwndObject, hwndFrame, pdsplopts, ppszFiles, pgl);
    CloseStream(&pgl->ds);
  }
  free(pgl);
  return us;
}
