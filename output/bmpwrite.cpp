// The shared steps of the two bitmap file writers.  Rows travel in chunks of
// at most 49,152 uncompressed bytes, so no buffer of the whole bitmap is
// needed.  For run-length output the bitmap service encodes each chunk and
// ends it with an end-of-bitmap code; every chunk but the last has that code
// turned into (or folded onto) an end-of-row, so the file holds one stream of
// rows with one end-of-bitmap at its end.
#include "output/bmpwrite.h"

#include <cstdlib>
#include <cstring>

#include "decoders/decoder.h"

uint64_t QueryRowBytes(const BITMAPINFOHEADER2* pbmp) {
  return (uint64_t(pbmp->cBitCount) * pbmp->cx + 31) / 32 * 4 * pbmp->cPlanes;
}

ULONG QueryColorTableBytes(const BITMAPINFOHEADER2* pbmp, ULONG cbEntry) {
  return pbmp->cBitCount <= 8 ? cbEntry << pbmp->cBitCount : 0;
}

BOOL SetQueryCompression(PBITMAPINFOHEADER2 pbmp, BOOL fWantCompression) {
  pbmp->ulCompression = BCA_UNCOMP;
  pbmp->cbImage = 0;
  if (!fWantCompression || (pbmp->cBitCount != 8 && pbmp->cBitCount != 4)) return FALSE;
  pbmp->ulCompression = pbmp->cBitCount == 8 ? BCA_RLE8 : BCA_RLE4;
  uint64_t cb = QueryRowBytes(pbmp) * pbmp->cy;
  pbmp->cbImage = cb > 0xFFFFFFFFull ? 0xFFFFFFFFu : ULONG(cb);
  return TRUE;
}

USHORT AllocRowWriter(PROWWRITER prw, HAB hab, HWND hwndObject, HPS hps, const BITMAPINFOHEADER2* pbmpQuery) {
  *prw = ROWWRITER{};
  prw->hab = hab;
  prw->hwndObject = hwndObject;
  prw->hps = hps;
  prw->bmpQuery = *pbmpQuery;
  prw->fCompressed = pbmpQuery->ulCompression != BCA_UNCOMP;
  uint64_t cbRow = QueryRowBytes(pbmpQuery);
  ULONG cEntries = pbmpQuery->cBitCount <= 8 ? 1u << pbmpQuery->cBitCount : 1;
  prw->pbmi = static_cast<PBITMAPINFO2>(calloc(1, sizeof(BITMAPINFO2) + (cEntries - 1) * sizeof(RGB2)));
  if (!prw->pbmi) return BMPW_NO_INFO_MEMORY;
  if (cbRow == 0 || cbRow > 0x7FFFFFFF) return BMPW_NO_ROW_MEMORY;
  prw->cbRow = ULONG(cbRow);
  prw->cRowsChunk = BMPW_MAX_CHUNK_BYTES / prw->cbRow;
  if (prw->cRowsChunk == 0) prw->cRowsChunk = 1;
  if (prw->cRowsChunk > pbmpQuery->cy && pbmpQuery->cy > 0) prw->cRowsChunk = pbmpQuery->cy;
  uint64_t cbBuffer = uint64_t(prw->cRowsChunk) * prw->cbRow * (prw->fCompressed ? 2 : 1);
  if (cbBuffer > 0x7FFFFFFF) return BMPW_NO_ROW_MEMORY;
  prw->cbBuffer = ULONG(cbBuffer);
  prw->pbBuffer = static_cast<PBYTE>(calloc(1, prw->cbBuffer));
  return prw->pbBuffer ? 0 : BMPW_NO_ROW_MEMORY;
}

void FreeRowWriter(PROWWRITER prw) {
  free(prw->pbmi);
  free(prw->pbBuffer);
  prw->pbmi = nullptr;
  prw->pbBuffer = nullptr;
}

namespace {

// The query record as each query starts: the query header, and for
// run-length output the buffer's size as the room for the encoded rows.
void restore_query_header(PROWWRITER prw) {
  memcpy(prw->pbmi, &prw->bmpQuery, sizeof(BITMAPINFOHEADER2));
  if (prw->fCompressed) prw->pbmi->cbImage = prw->cbBuffer;
}

// Turns the end-of-bitmap that ends an encoded chunk into the end of its
// last row; returns the chunk's new length.
ULONG join_chunk(PBYTE pb, ULONG cb) {
  if (cb < 2) return cb;
  if (cb >= 4 && pb[cb - 4] == 0 && pb[cb - 3] == 0) return cb - 2;
  pb[cb - 2] = 0;
  pb[cb - 1] = 0;
  return cb;
}

}  // namespace

BOOL QueryRowWriterTable(PROWWRITER prw) {
  restore_query_header(prw);
  return GpiQueryBitmapBits(prw->hps, 0, 1, prw->pbBuffer, prw->pbmi) == 1;
}

int WriteBitmapRows(PROWWRITER prw, POUTFILE pof, uint64_t cbLimit, uint64_t* pcbPixels) {
  ULONG cy = prw->bmpQuery.cy;
  *pcbPixels = 0;
  for (ULONG iScan = 0; iScan < cy;) {
    ULONG cRows = cy - iScan < prw->cRowsChunk ? cy - iScan : prw->cRowsChunk;
    restore_query_header(prw);
    if (GpiQueryBitmapBits(prw->hps, LONG(iScan), LONG(cRows), prw->pbBuffer, prw->pbmi) != LONG(cRows))
      return ROWS_QUERY_FAILED;
    if (StopRequested(prw->hab, prw->hwndObject)) return ROWS_STOPPED;
    ULONG cb = cRows * prw->cbRow;
    if (prw->fCompressed) {
      cb = prw->pbmi->cbImage;
      if (cb > prw->cbBuffer) return ROWS_QUERY_FAILED;
      if (iScan + cRows < cy) cb = join_chunk(prw->pbBuffer, cb);
    }
    if (*pcbPixels + cb > cbLimit) return ROWS_TOO_LONG;
    WriteOutFile(pof, prw->pbBuffer, cb);
    *pcbPixels += cb;
    iScan += cRows;
  }
  return ROWS_DONE;
}

void PutU16LE(BYTE* pb, USHORT us) {
  pb[0] = BYTE(us);
  pb[1] = BYTE(us >> 8);
}

void PutU32LE(BYTE* pb, ULONG ul) {
  pb[0] = BYTE(ul);
  pb[1] = BYTE(ul >> 8);
  pb[2] = BYTE(ul >> 16);
  pb[3] = BYTE(ul >> 24);
}

void PutFileHeader(BYTE* pb, USHORT usType, ULONG cbSize, SHORT xHotspot, SHORT yHotspot, ULONG offBits) {
  PutU16LE(pb, usType);
  PutU32LE(pb + 2, cbSize);
  PutU16LE(pb + 6, USHORT(xHotspot));
  PutU16LE(pb + 8, USHORT(yHotspot));
  PutU32LE(pb + 10, offBits);
}

void PutInfoHeader2(BYTE* pb, const BITMAPINFOHEADER2* pbmp) {
  PutU32LE(pb, pbmp->cbFix);
  PutU32LE(pb + 4, pbmp->cx);
  PutU32LE(pb + 8, pbmp->cy);
  PutU16LE(pb + 12, pbmp->cPlanes);
  PutU16LE(pb + 14, pbmp->cBitCount);
  PutU32LE(pb + 16, pbmp->ulCompression);
  PutU32LE(pb + 20, pbmp->cbImage);
  PutU32LE(pb + 24, pbmp->cxResolution);
  PutU32LE(pb + 28, pbmp->cyResolution);
  PutU32LE(pb + 32, pbmp->cclrUsed);
  PutU32LE(pb + 36, pbmp->cclrImportant);
  PutU16LE(pb + 40, pbmp->usUnits);
  PutU16LE(pb + 42, pbmp->usReserved);
  PutU16LE(pb + 44, pbmp->usRecording);
  PutU16LE(pb + 46, pbmp->usRendering);
  PutU32LE(pb + 48, pbmp->cSize1);
  PutU32LE(pb + 52, pbmp->cSize2);
  PutU32LE(pb + 56, pbmp->ulColorEncoding);
  PutU32LE(pb + 60, pbmp->ulIdentifier);
}

void PutInfoHeader1(BYTE* pb, const BITMAPINFOHEADER2* pbmp) {
  PutU32LE(pb, 12);
  PutU16LE(pb + 4, USHORT(pbmp->cx));
  PutU16LE(pb + 6, USHORT(pbmp->cy));
  PutU16LE(pb + 8, pbmp->cPlanes);
  PutU16LE(pb + 10, pbmp->cBitCount);
}

void PutColorTable(BYTE* pb, const RGB2* argb, ULONG cEntries, BOOL fThreeBytes) {
  for (ULONG i = 0; i < cEntries; ++i) {
    *pb++ = argb[i].bBlue;
    *pb++ = argb[i].bGreen;
    *pb++ = argb[i].bRed;
    if (!fThreeBytes) *pb++ = 0;
  }
}

void ExchangeTwoColors(PRGB2 argb) {
  RGB2 rgb2 = argb[0];
  argb[0] = argb[1];
  argb[1] = rgb2;
}
