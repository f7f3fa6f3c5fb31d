// StoreBMPFile: a bitmap held in a presentation space written as a bitmap
// file in one of five forms, chosen by the low byte of the export code: bit
// 0x01 the OS/2 1.1 form (12-byte header, 3-byte colour entries), bit 0x04
// the Windows 3.0 form (40-byte header), otherwise the OS/2 2.0 form (64-byte
// header); bit 0x20 asks for RLE8 or RLE4, which only 8- and 4-bit bitmaps
// get.  The OS/2 forms store the two entries of a 2-colour table exchanged,
// as the BMP decoder expects them.
//
// When a query of the bitmap fails, the headers involved are appended to
// "pmvxexp.dbg" in the current directory for whoever looks into it.  The file goes
// through output/outfile.h: a failed or stopped export leaves an existing
// file as it was.
#include "output/bmpexport.h"

#include <cstdio>
#include <cstring>

#include "core/debuglog.h"
#include "decoders/bmp/bmp.h"
#include "output/bmpwrite.h"

namespace {

#define EXPORT_BIT_OS2_11 0x01
#define EXPORT_BIT_WIN_30 0x04
#define EXPORT_BIT_COMPRESSED 0x20

#define DEBUG_DUMP_FILE "pmvxexp.dbg"

// The form's layout, settled from the export code.
struct export_form {
  ULONG cbInfo;         // 12, 40 or 64
  BOOL fThreeByteTable;
  BOOL fExchangeTwo;
  BOOL fWantCompression;
};

export_form form_of(ULONG ulExportFormat) {
  BYTE b = BYTE(ulExportFormat);
  export_form f{};
  f.cbInfo = (b & EXPORT_BIT_OS2_11) ? 12 : (b & EXPORT_BIT_WIN_30) ? 40 : BITMAPINFOHEADER2_SIZE;
  f.fThreeByteTable = f.cbInfo == 12;
  f.fExchangeTwo = !(b & EXPORT_BIT_WIN_30);
  // The 12-byte header has no field that could say the rows are compressed.
  f.fWantCompression = (b & EXPORT_BIT_COMPRESSED) && f.cbInfo != 12;
  return f;
}

// ---------------------------------------------------------------- debug dumps

void dump_file_header(PCSZ pszTitle, const BITMAPFILEHEADER2* pbfh) {
  FILE* pf = fopen(DEBUG_DUMP_FILE, "a");
  if (!pf) return;
  const BITMAPINFOHEADER2& b = pbfh->bmp2;
  fprintf(pf, "\n%s\n\n", pszTitle);
  fprintf(pf, "pbfh2->usType         = 0x%04X\n", pbfh->usType);
  fprintf(pf, "pbfh2->cbSize         = 0x%08lX\n", (unsigned long)pbfh->cbSize);
  fprintf(pf, "pbfh2->xHotspot       = 0x%04X\n", USHORT(pbfh->xHotspot));
  fprintf(pf, "pbfh2->yHotspot       = 0x%04X\n", USHORT(pbfh->yHotspot));
  fprintf(pf, "pbfh2->offBits        = 0x%08lX\n", (unsigned long)pbfh->offBits);
  fprintf(pf, "\n");
  fprintf(pf, "(*pbfh2).bmp2.cbFix     = 0x%08lX\n", (unsigned long)b.cbFix);
  fprintf(pf, "(*pbfh2).bmp2.cx        = 0x%08lX = %lu\n", (unsigned long)b.cx, (unsigned long)b.cx);
  fprintf(pf, "(*pbfh2).bmp2.cy        = 0x%08lX = %lu\n", (unsigned long)b.cy, (unsigned long)b.cy);
  fprintf(pf, "(*pbfh2).bmp2.cPlanes   = 0x%04X = %u\n", b.cPlanes, b.cPlanes);
  fprintf(pf, "(*pbfh2).bmp2.cBitCount = 0x%04X = %u\n", b.cBitCount, b.cBitCount);
  fprintf(pf, "\n");
  fprintf(pf, "(*pbfh2).bmp2.ulCompression = 0x%08lX\n", (unsigned long)b.ulCompression);
  fprintf(pf, "(*pbfh2).bmp2.cbImage       = 0x%08lX\n", (unsigned long)b.cbImage);
  fprintf(pf, "(*pbfh2).bmp2.cclrUsed      = 0x%08lX\n", (unsigned long)b.cclrUsed);
  fprintf(pf, "(*pbfh2).bmp2.cclrImportant = 0x%08lX\n", (unsigned long)b.cclrImportant);
  fprintf(pf, "\n");
  fclose(pf);
}

void dump_info(const BITMAPINFO2* pbmi) {
  FILE* pf = fopen(DEBUG_DUMP_FILE, "a");
  if (!pf) return;
  fprintf(pf, "\n%s\n\n", "pbmi2");
  fprintf(pf, "pbmi2->cbFix     = 0x%08lX\n", (unsigned long)pbmi->cbFix);
  fprintf(pf, "pbmi2->cx        = 0x%08lX = %lu\n", (unsigned long)pbmi->cx, (unsigned long)pbmi->cx);
  fprintf(pf, "pbmi2->cy        = 0x%08lX = %lu\n", (unsigned long)pbmi->cy, (unsigned long)pbmi->cy);
  fprintf(pf, "pbmi2->cPlanes   = 0x%04X = %u\n", pbmi->cPlanes, pbmi->cPlanes);
  fprintf(pf, "pbmi2->cBitCount = 0x%04X = %u\n", pbmi->cBitCount, pbmi->cBitCount);
  fprintf(pf, "\n");
  fprintf(pf, "pbmi2->ulCompression = 0x%08lX\n", (unsigned long)pbmi->ulCompression);
  fprintf(pf, "pbmi2->cbImage       = 0x%08lX\n", (unsigned long)pbmi->cbImage);
  fprintf(pf, "pbmi2->cclrUsed      = 0x%08lX\n", (unsigned long)pbmi->cclrUsed);
  fprintf(pf, "pbmi2->cclrImportant = 0x%08lX\n", (unsigned long)pbmi->cclrImportant);
  fprintf(pf, "\n");
  fclose(pf);
}

// The query header has no file header of its own: its lines show zeros.
void write_debug_dumps(const BITMAPINFOHEADER2* pbmpQuery, const BITMAPFILEHEADER2* pbfhWrite,
                       const BITMAPINFO2* pbmi) {
  BITMAPFILEHEADER2 bfhQuery{};
  bfhQuery.bmp2 = *pbmpQuery;
  dump_file_header("Query BFH2", &bfhQuery);
  dump_file_header("Write BFH2", pbfhWrite);
  dump_info(pbmi);
}

// ---------------------------------------------------------------- the file

// The file header and the info header as the form writes them, and their
// in-memory copy for the debug dump.
ULONG put_headers(BYTE* pb, const export_form& f, const BITMAPINFOHEADER2* pbmpQuery, ULONG cbSize, ULONG offBits,
                  PBITMAPFILEHEADER2 pbfhWritten) {
  *pbfhWritten = BITMAPFILEHEADER2{};
  pbfhWritten->usType = BFT_BMAP;
  pbfhWritten->cbSize = cbSize;
  pbfhWritten->offBits = offBits;
  PutFileHeader(pb, BFT_BMAP, cbSize, 0, 0, offBits);
  BITMAPINFOHEADER2& b = pbfhWritten->bmp2;
  if (f.cbInfo == 12) {
    PutInfoHeader1(pb + BITMAPFILEHEADER_SIZE, pbmpQuery);
    b.cbFix = 12;
    b.cx = pbmpQuery->cx;
    b.cy = pbmpQuery->cy;
    b.cPlanes = pbmpQuery->cPlanes;
    b.cBitCount = pbmpQuery->cBitCount;
  } else {
    BYTE ab[BITMAPINFOHEADER2_SIZE];
    b = *pbmpQuery;
    b.cbFix = f.cbInfo;
    PutInfoHeader2(ab, &b);
    memcpy(pb + BITMAPFILEHEADER_SIZE, ab, f.cbInfo);
  }
  return BITMAPFILEHEADER_SIZE + f.cbInfo;
}

// The colour table and the rows.  Returns 0 or a status; *pcbPixels gets the
// pixel data's length.
USHORT write_bitmap(HAB hab, HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis, const export_form& f,
                    const BITMAPINFOHEADER2* pbmpQuery, const BITMAPFILEHEADER2* pbfhWritten, ULONG offBits,
                    POUTFILE pof, uint64_t* pcbPixels) {
  ROWWRITER rw;
  USHORT us = AllocRowWriter(&rw, hab, hwndObject, piis->hps, pbmpQuery);
  if (us == 0 && !QueryRowWriterTable(&rw)) {
    LogPMError(hwndNotify, "StoreBMPFile: GpiQueryBitmapBits - color table", FALSE);
    write_debug_dumps(pbmpQuery, pbfhWritten, rw.pbmi);
    us = BMPW_TABLE_QUERY_FAILED;
  }
  if (us == 0) {
    ULONG cEntries = QueryColorTableBytes(pbmpQuery, 1);
    if (pbmpQuery->cBitCount == 1 && f.fExchangeTwo) ExchangeTwoColors(rw.pbmi->argbColor);
    BYTE ab[BMP_MAX_COLORS * 4];
    PutColorTable(ab, rw.pbmi->argbColor, cEntries, f.fThreeByteTable);
    WriteOutFile(pof, ab, cEntries * (f.fThreeByteTable ? 3 : 4));
    switch (WriteBitmapRows(&rw, pof, 0xFFFFFFFFull - offBits, pcbPixels)) {
      case ROWS_QUERY_FAILED:
        LogPMError(hwndNotify, "StoreBMPFile: GpiQueryBitmapBits - bitmap bits", FALSE);
        write_debug_dumps(pbmpQuery, pbfhWritten, rw.pbmi);
        us = BMPW_BITS_QUERY_FAILED;
        break;
      case ROWS_STOPPED:
        us = EXPORT_STOP_STATUS;
        break;
      case ROWS_TOO_LONG:
        us = OUTFILE_DISK_FULL;
        break;
    }
  }
  FreeRowWriter(&rw);
  return us;
}

}  // namespace

USHORT StoreBMPFile(HWND hwndObject, HWND hwndNotify, PIMAGEINFO piis) {
  HAB hab = WinQueryAnchorBlock(hwndObject);
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = BITMAPINFOHEADER2_SIZE;
  if (!GpiQueryBitmapInfoHeader(piis->hbm, &bmp)) {
    LogPMError(hwndNotify, "StoreBMPFile: GpiQueryBitmapInfoHeader", FALSE);
    return BMPW_HEADER_QUERY_FAILED;
  }
  bmp.cclrUsed = 0;
  bmp.cclrImportant = 0;
  export_form f = form_of(piis->ulExportFormat);
  BOOL fCompressed = SetQueryCompression(&bmp, f.fWantCompression);
  ULONG cbTable = QueryColorTableBytes(&bmp, f.fThreeByteTable ? 3 : 4);
  ULONG cbSize = BITMAPFILEHEADER_SIZE + f.cbInfo;
  ULONG offBits = cbSize + cbTable;
  uint64_t cbUncompressed = offBits + QueryRowBytes(&bmp) * bmp.cy;
  if (cbUncompressed > 0xFFFFFFFFull) return OUTFILE_DISK_FULL;
  // The 1.1 form's cbSize is the file's length, and so is the Windows forms':
  // there the field is the file size, and readers that check it (ImageMagick
  // among them) refuse a file whose field holds only the headers' length.
  if (f.cbInfo != BITMAPINFOHEADER2_SIZE) cbSize = ULONG(cbUncompressed);

  OUTFILE of;
  USHORT us = OpenOutFile(&of, piis->szFileName, cbUncompressed);
  if (us != OUTFILE_OK) return us;
  BYTE abHeaders[BITMAPFILEHEADER2_SIZE];
  BITMAPFILEHEADER2 bfhWritten;
  ULONG cbHeaders = put_headers(abHeaders, f, &bmp, cbSize, offBits, &bfhWritten);
  WriteOutFile(&of, abHeaders, cbHeaders);
  uint64_t cbPixels = 0;
  us = write_bitmap(hab, hwndObject, hwndNotify, piis, f, &bmp, &bfhWritten, offBits, &of, &cbPixels);
  if (us != 0) {
    DiscardOutFile(&of);
    return us;
  }
  if (fCompressed) {
    bmp.cbImage = ULONG(cbPixels);
    if (f.cbInfo == 40) cbSize = offBits + ULONG(cbPixels);
    put_headers(abHeaders, f, &bmp, cbSize, offBits, &bfhWritten);
    SeekOutFile(&of, 0);
    WriteOutFile(&of, abHeaders, cbHeaders);
  }
  return CommitOutFile(&of);
}
