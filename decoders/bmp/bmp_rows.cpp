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

// One colour of a 16- or 32-bit pel: where its mask starts and how many
// bits it has, and for up to 8 bits the 8-bit value of each of its values
// (its bits repeated from the top down, as 5 bits abcde give abcdeabc).
struct mask_channel {
  unsigned uShift;
  unsigned cBits;
  BYTE abWide[256];
};

void init_channel(mask_channel* pch, ULONG ulMask) {
  pch->uShift = 0;
  pch->cBits = 0;
  if (ulMask == 0) return;
  while (!((ulMask >> pch->uShift) & 1)) ++pch->uShift;
  while (pch->uShift + pch->cBits < 32 && ((ulMask >> (pch->uShift + pch->cBits)) & 1)) ++pch->cBits;
  if (pch->cBits > 8) return;
  for (unsigned v = 0; v < (1u << pch->cBits); ++v) {
    unsigned uWide = 0;
    for (int iPos = 8 - (int)pch->cBits;; iPos -= (int)pch->cBits) {
      uWide |= iPos >= 0 ? v << iPos : v >> -iPos;
      if (iPos <= 0) break;
    }
    pch->abWide[v] = (BYTE)uWide;
  }
}

BYTE channel_value(const mask_channel& ch, ULONG ulPel) {
  if (ch.cBits == 0) return 0;
  ULONG v = (ulPel >> ch.uShift) & (ch.cBits >= 32 ? 0xFFFFFFFFu : (1u << ch.cBits) - 1);
  return ch.cBits <= 8 ? ch.abWide[v] : (BYTE)(v >> (ch.cBits - 8));
}

// What the loaders' chunk filler reads from.
struct chunk_source {
  PDECSTREAM pds;
  PFNRLECHUNK pfnChunk;  // NULL: rows as stored
  BOOL fByRow;           // rows read one by one (top first or converted)
  BYTE* pbFileRow;       // 16 and 32 bits: one row as the file holds it
  ULONG cbFileRow;
  USHORT cFileBits;
  ULONG cx;
  mask_channel aChannel[3];  // red, green, blue
};

// One file row of 16- or 32-bit pels into a 24-bit row: blue, green, red.
void convert_row(const chunk_source* pcs, PBYTE pbTo) {
  const BYTE* pb = pcs->pbFileRow;
  for (ULONG x = 0; x < pcs->cx; ++x, pbTo += 3) {
    ULONG ulPel = pcs->cFileBits == 16 ? GetU16LE(pb + 2 * x) : GetU32LE(pb + 4 * x);
    pbTo[0] = channel_value(pcs->aChannel[2], ulPel);
    pbTo[1] = channel_value(pcs->aChannel[1], ulPel);
    pbTo[2] = channel_value(pcs->aChannel[0], ulPel);
  }
}

// Reads cb bytes into pb; what the file does not hold comes out as 0.
void read_or_zero(PDECSTREAM pds, PBYTE pb, size_t cb) {
  ULONG cbRead = ReadStreamAvail(pds, pb, (ULONG)cb);
  memset(pb + cbRead, 0, cb - cbRead);
}

// One chunk of whole rows, in the file's order, into the band writer's
// buffer.  Rows the file does not hold come out as entry 0 (black).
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
  if (!pcs->fByRow) {
    read_or_zero(pcs->pds, pb, cb);
    return BMP_OK;
  }
  for (ULONG i = 0; i < *pcRows; ++i) {
    if (pcs->pbFileRow) {
      read_or_zero(pcs->pds, pcs->pbFileRow, pcs->cbFileRow);
      convert_row(pcs, QueryBandRow(pbw, i));
    } else {
      read_or_zero(pcs->pds, QueryBandRow(pbw, i), pbw->cbStride);
    }
  }
  return BMP_OK;
}

const BANDSTEPS kTopFirstBands = {BMP_STOPPED, BMP_SET_BITS_FAILED, BMP_NO_ROW_MEMORY, BANDS_TOP_FIRST,
                                  BANDS_POLL_EACH};

// The frame every loader shares: chunks of whole rows through the band
// writer, a stop poll before each, one GpiSetBitmapBits per chunk.  pform
// NULL: rows bottom first as the bitmap holds them.
USHORT load_chunks(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi, PFNRLECHUNK pfnChunk,
                   const BMPROWFORM* pform) {
  ULONG cy = pbmi->cy;
  ULONG cbStride = QueryBitmapStride(pbmi->cx, pbmi->cBitCount);
  if (cy == 0 || cbStride == 0) return BMP_OK;
  chunk_source cs{};
  cs.pds = pds;
  cs.pfnChunk = pfnChunk;
  cs.cx = pbmi->cx;
  BOOL fTopFirst = pform && pform->fTopFirst;
  if (pform && (pform->cBitCount == 16 || pform->cBitCount == 32)) {
    cs.cFileBits = pform->cBitCount;
    cs.cbFileRow = QueryBitmapStride(pbmi->cx, pform->cBitCount);
    if (cs.cbFileRow == 0) return BMP_OK;
    for (int i = 0; i < 3; ++i) init_channel(&cs.aChannel[i], pform->aulMask[i]);
    cs.pbFileRow = static_cast<BYTE*>(malloc(cs.cbFileRow));
    if (!cs.pbFileRow) return BMP_NO_ROW_MEMORY;
  }
  cs.fByRow = fTopFirst || cs.pbFileRow;
  BANDWRITER bw;
  USHORT usStatus = OpenBands(&bw, fTopFirst ? &kTopFirstBands : &kBmpBands, hab, hwndObject, hps, pbmi, cbStride,
                              cy, 0, fTopFirst ? (LONG)cy - 1 : 0);
  if (usStatus == BMP_OK) usStatus = WriteBands(&bw, fill_chunk, &cs);
  CloseBands(&bw);
  free(cs.pbFileRow);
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
  return load_chunks(hab, hwndObject, pds, hps, pbmi, nullptr, nullptr);
}

USHORT ReadBitmapRowsAs(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi,
                        const BMPROWFORM* pform) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, nullptr, pform);
}

USHORT ReadBitmapRowsRLE8(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, decode_rle8_chunk, nullptr);
}

USHORT ReadBitmapRowsRLE4(HAB hab, HWND hwndObject, PDECSTREAM pds, HPS hps, PBITMAPINFO2 pbmi) {
  return load_chunks(hab, hwndObject, pds, hps, pbmi, decode_rle4_chunk, nullptr);
}

void DefaultColorMasks(USHORT cBitCount, ULONG aulMask[3]) {
  if (cBitCount == 16) {
    aulMask[0] = 0x7C00;
    aulMask[1] = 0x03E0;
    aulMask[2] = 0x001F;
  } else {
    aulMask[0] = 0xFF0000;
    aulMask[1] = 0x00FF00;
    aulMask[2] = 0x0000FF;
  }
}

BOOL CheckColorMasks(USHORT cBitCount, const ULONG aulMask[3]) {
  for (int i = 0; i < 3; ++i) {
    ULONG m = aulMask[i];
    if (cBitCount < 32 && (m >> cBitCount) != 0) return FALSE;
    if (m == 0) continue;
    while (!(m & 1)) m >>= 1;
    if (m & (m + 1)) return FALSE;  // a gap: m + 1 is no power of 2
  }
  return TRUE;
}

ULONG QueryMaskColors(const ULONG aulMask[3]) {
  unsigned cBits = 0;
  for (int i = 0; i < 3; ++i)
    for (ULONG m = aulMask[i]; m; m &= m - 1) ++cBits;
  return cBits >= 32 ? 0xFFFFFFFFu : 1u << cBits;
}
