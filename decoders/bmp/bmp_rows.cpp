// The shared parts of the BMP decoder: the colour-table reader, the header
// normaliser and the row loaders for uncompressed, RLE8 and RLE4 rows.  The
// slide group file reader calls these too, so they know nothing of the file
// forms; the header reader and the icon compositions are in bmp.cpp and
// bmp_icons.cpp.
//
// Run-length data is read pair by pair.  The codes follow the bitmap formats
// of OS/2 and Windows: (n, v) with n > 0 a run of n pels of v; (0, 0) end of
// row; (0, 1) end of bitmap, which here only ends the row, so that a stream
// of several chunks reads on; (0, 2, dx, dy) a move right and up; (0, v >= 3)
// v literal pels, padded to a 16-bit boundary.  A pair the file no longer
// holds counts as an end of bitmap, so a cut file ends every remaining row.
#include <cstdlib>
#include <cstring>

#include "decoders/bmp/bmp.h"

ULONG QueryBitmapStride(ULONG cx, USHORT cBitCount) {
  unsigned long long ull = ((unsigned long long)cx * cBitCount + 31) / 32 * 4;
  return ull > 0x7FFFFFFFull ? 0 : (ULONG)ull;
}

ULONG ReadColorEntries(PDECSTREAM pds, PRGB2 argb, ULONG cclr, ULONG cbEntry, BOOL fExchangeTwo) {
  BYTE ab[BMP_MAX_COLORS * 4];
  ULONG cb = ReadStreamAvail(pds, ab, cclr * cbEntry);
  for (ULONG i = 0; i < cb / cbEntry; ++i) {
    argb[i].bBlue = ab[cbEntry * i];
    argb[i].bGreen = ab[cbEntry * i + 1];
    argb[i].bRed = ab[cbEntry * i + 2];
    argb[i].fcOptions = 0;
  }
  if (fExchangeTwo && cclr == 2) {
    RGB2 rgb2 = argb[0];
    argb[0] = argb[1];
    argb[1] = rgb2;
  }
  return cclr;
}

ULONG ReadColorTableRGB2(PDECSTREAM pds, PRGB2 argb, const BITMAPFILEHEADER2* pbfh, BOOL fExchangeTwo) {
  const BITMAPINFOHEADER2& bmp2 = pbfh->bmp2;
  if (bmp2.cBitCount > 8) return 0;
  // A table longer than the pels can index (a colour count above 2^bits,
  // above 256 even) gives the entries they can use; the rest is passed over.
  ULONG cUsable = 1u << bmp2.cBitCount;
  ULONG cclr = bmp2.cclrUsed && bmp2.cclrUsed < cUsable ? bmp2.cclrUsed : cUsable;
  ULONG cRead = ReadColorEntries(pds, argb, cclr, 4, fExchangeTwo);
  if (cRead == cclr && bmp2.cclrUsed > cclr) {
    unsigned long long cbRest = (unsigned long long)(bmp2.cclrUsed - cclr) * 4;
    SkipStream(pds, cbRest < RemainingStream(pds) ? (ULONG)cbRest : RemainingStream(pds));
  }
  return cRead * 4;
}

void NormalizeBitmapHeader(PBITMAPFILEHEADER2 pbfh) {
  BITMAPINFOHEADER2& bmp2 = pbfh->bmp2;
  pbfh->usType = BFT_BMAP;
  pbfh->cbSize = BITMAPFILEHEADER2_SIZE;
  pbfh->offBits = BITMAPFILEHEADER2_SIZE;
  if (bmp2.cBitCount <= 8) pbfh->offBits += 4u << bmp2.cBitCount;
  ULONG cx = bmp2.cx, cy = bmp2.cy;
  USHORT cPlanes = bmp2.cPlanes, cBitCount = bmp2.cBitCount;
  bmp2 = BITMAPINFOHEADER2{};
  bmp2.cbFix = BITMAPINFOHEADER2_SIZE;
  bmp2.cx = cx;
  bmp2.cy = cy;
  bmp2.cPlanes = cPlanes;
  bmp2.cBitCount = cBitCount;
}

namespace {

// Decodes the run-length data of one chunk of cRows rows into pb, which the
// caller has cleared; returns BMP_OK or BMP_UNSUPPORTED.
typedef USHORT (*PFNRLECHUNK)(PDECSTREAM pds, BYTE* pb, ULONG cbStride, ULONG cRows);

BOOL read_pair(PDECSTREAM pds, BYTE* pb1, BYTE* pb2) { return ReadU8(pds, pb1) && ReadU8(pds, pb2); }

// What the loaders' chunk filler reads from.
struct chunk_source {
  PDECSTREAM pds;
  PFNRLECHUNK pfnChunk;  // NULL: rows as stored
};

// One chunk of whole rows, bottom row first, into the band writer's buffer.
USHORT fill_chunk(void* pv, PBANDWRITER pbw, PULONG pcRows) {
  const chunk_source* pcs = static_cast<const chunk_source*>(pv);
  // Once the file is used up, the remaining rows would all come out as
  // entry 0, which a new bitmap already holds: a header that claims a
  // huge image costs no time beyond what its file holds.
  if (pbw->cRowsDone > 0 && RemainingStream(pcs->pds) == 0) {
    *pcRows = 0;
    return BMP_OK;
  }
  PBYTE pb = QueryBandRow(pbw, 0);
  size_t cb = (size_t)pbw->cbStride * *pcRows;
  if (pcs->pfnChunk) {
    memset(pb, 0, cb);
    return pcs->pfnChunk(pcs->pds, pb, pbw->cbStride, *pcRows);
  }
  // Rows the file does not hold come out as entry 0.
  ULONG cbRead = ReadStreamAvail(pcs->pds, pb, (ULONG)cb);
  memset(pb + cbRead, 0, cb - cbRead);
  return BMP_OK;
}

// The frame every loader shares: chunks of whole rows through the band
// writer, a stop poll before each, one GpiSetBitmapBits per chunk.
USHORT load_chunks(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi, PFNRLECHUNK pfnChunk) {
  ULONG cy = pbmi->cy;
  ULONG cbStride = QueryBitmapStride(pbmi->cx, pbmi->cBitCount);
  if (cy == 0 || cbStride == 0) return BMP_OK;
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, &kBmpBands, hab, hwndObject, hps, pbmi, cbStride, cy, 0, 0);
  chunk_source cs = {pds, pfnChunk};
  if (usStatus == BMP_OK) usStatus = WriteBands(&bw, fill_chunk, &cs);
  CloseBands(&bw);
  return usStatus;
}

USHORT decode_rle8_chunk(PDECSTREAM pds, BYTE* pb, ULONG cbStride, ULONG cRows) {
  const size_t cb = (size_t)cbStride * cRows;
  size_t pos = 0;
  ULONG iRow = 1;  // counted from 1 within the chunk
  while (iRow <= cRows) {
    BYTE n, v;
    BOOL fEndRow = FALSE;
    if (!read_pair(pds, &n, &v)) {
      fEndRow = TRUE;
    } else if (n > 0) {
      for (BYTE i = 0; i < n; ++i, ++pos)
        if (pos < cb) pb[pos] = v;
    } else if (v == 0 || v == 1) {
      fEndRow = TRUE;
    } else if (v == 2) {
      BYTE dx, dy;
      if (!read_pair(pds, &dx, &dy)) {
        fEndRow = TRUE;
      } else {
        if (dy > cRows - iRow) return BMP_UNSUPPORTED;
        iRow += dy;
        pos += (size_t)dy * cbStride + dx;
      }
    } else {
      BYTE ab[256];
      ULONG cbRead = ReadStreamAvail(pds, ab, v);
      for (ULONG i = 0; i < cbRead; ++i, ++pos)
        if (pos < cb) pb[pos] = ab[i];
      if (v & 1) SkipStream(pds, 1);
    }
    if (fEndRow) {
      pos = (size_t)iRow * cbStride;
      ++iRow;
    }
  }
  return BMP_OK;
}

// Where the next 4-bit pel goes: the byte at pos, high nibble first.
struct nibble_writer {
  BYTE* pb;
  size_t cb;
  size_t pos;
  bool fLow;

  void put(BYTE bPel) {
    if (pos < cb) {
      if (fLow)
        pb[pos] = (BYTE)((pb[pos] & 0xF0) | (bPel & 0x0F));
      else
        pb[pos] = (BYTE)(bPel << 4);
    }
    if (fLow) ++pos;
    fLow = !fLow;
  }
};

USHORT decode_rle4_chunk(PDECSTREAM pds, BYTE* pb, ULONG cbStride, ULONG cRows) {
  nibble_writer w{pb, (size_t)cbStride * cRows, 0, false};
  ULONG iRow = 1;
  while (iRow <= cRows) {
    BYTE n, v;
    BOOL fEndRow = FALSE;
    if (!read_pair(pds, &n, &v)) {
      fEndRow = TRUE;
    } else if (n > 0) {
      for (BYTE i = 0; i < n; ++i) w.put((i & 1) ? (BYTE)(v & 0x0F) : (BYTE)(v >> 4));
    } else if (v == 0 || v == 1) {
      fEndRow = TRUE;
    } else if (v == 2) {
      BYTE dx, dy;
      if (!read_pair(pds, &dx, &dy)) {
        fEndRow = TRUE;
      } else {
        if (dy > cRows - iRow) return BMP_UNSUPPORTED;
        iRow += dy;
        w.pos += (size_t)dy * cbStride + dx / 2;
        if (dx & 1) {
          if (w.fLow) ++w.pos;
          w.fLow = !w.fLow;
        }
      }
    } else {
      BYTE ab[128];
      ULONG cbRun = (v + 1u) / 2;
      ULONG cbRead = ReadStreamAvail(pds, ab, cbRun);
      for (ULONG i = 0; i < v && i / 2 < cbRead; ++i) w.put((i & 1) ? (BYTE)(ab[i / 2] & 0x0F) : (BYTE)(ab[i / 2] >> 4));
      if (cbRun & 1) SkipStream(pds, 1);
    }
    if (fEndRow) {
      w.pos = (size_t)iRow * cbStride;
      w.fLow = false;
      ++iRow;
    }
  }
  return BMP_OK;
}

}  // namespace

USHORT ReadBitmapRows(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, nullptr);
}

USHORT ReadBitmapRowsRLE8(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, decode_rle8_chunk);
}

USHORT ReadBitmapRowsRLE4(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, decode_rle4_chunk);
}
