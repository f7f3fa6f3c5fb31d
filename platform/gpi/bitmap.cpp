// Bitmaps: creation, selection into a presentation space, their header, and
// setting and querying their bits in any of the formats 1, 4, 8 and 24 bits
// (and run-length encoded 8 and 4 bits on query).
//
// Colour rules.  A bitmap of 1 to 8 bits keeps indices and its own colour
// table.  Bits set with a table that holds exactly the bitmap's colours in
// another order are mapped onto the bitmap's own entries (so a caller that
// exchanges two entries and sets a row back exchanges the pels' colours); with
// any other table of the same bit count the bitmap takes that table and the
// indices as given.  A bitmap that nothing has written yet has no colours of
// its own: the first bits set into it bring their table and indices as they
// are, whatever the order of that table (a decoder's two-colour image keeps
// its bits, so 1 bits stay 1 bits for the image colours of a later blit).
// A caller format of another bit count converts through the colours, into 1
// to 8 bits by the nearest entry.  A query returns the bitmap's own table
// when the bit counts agree and the default table of the caller's bit count
// otherwise.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "gpi/pixels.h"
#include "gpi/rle.h"

// Callers' colour tables follow cbFix bytes of header; our records agree.
static_assert(sizeof(BITMAPINFOHEADER2) == BITMAPINFOHEADER2_SIZE);
static_assert(offsetof(BITMAPINFO2, argbColor) == BITMAPINFOHEADER2_SIZE);

namespace gpi {

namespace {

ULONG load32(const BYTE* p) { ULONG v; std::memcpy(&v, p, 4); return v; }
USHORT load16(const BYTE* p) { USHORT v; std::memcpy(&v, p, 2); return v; }

}  // namespace

bool read_caller_info(const void* pv, CallerInfo* pci, const char* pszCaller) {
  std::string where = std::string(pszCaller) + ": ";
  if (!pv) {
    fail(PMERR_INVALID_PARAMETER, (where + "no bitmap information").c_str());
    return false;
  }
  CallerInfo ci;
  ci.pb = static_cast<BYTE*>(const_cast<void*>(pv));
  ci.cbFix = load32(ci.pb);
  if (ci.cbFix == 12) {
    ci.cx = load16(ci.pb + 4);
    ci.cy = load16(ci.pb + 6);
    ci.cBitCount = load16(ci.pb + 10);
    ci.fRgb3 = true;
  } else if (ci.cbFix >= 16 && ci.cbFix <= BITMAPINFOHEADER2_SIZE) {
    ci.cx = load32(ci.pb + 4);
    ci.cy = load32(ci.pb + 8);
    ci.cBitCount = load16(ci.pb + 14);
    if (ci.cbFix >= 20) ci.ulCompression = load32(ci.pb + 16);
    if (ci.cbFix >= 24) ci.cbImage = load32(ci.pb + 20);
    if (ci.cbFix >= 36) ci.cclrUsed = load32(ci.pb + 32);
  } else {
    fail(PMERR_INV_BITMAP_FORMAT, (where + "cbFix must be 12 or 16 to 64").c_str());
    return false;
  }
  if (ci.cBitCount != 1 && ci.cBitCount != 4 && ci.cBitCount != 8 && ci.cBitCount != 24) {
    fail(PMERR_INV_BITMAP_FORMAT, (where + "bits per pel must be 1, 4, 8 or 24").c_str());
    return false;
  }
  if (ci.cx == 0 || ci.cx > kMaxBitmapSide) {
    fail(PMERR_INV_BITMAP_FORMAT, (where + "width must be 1 to 32768 pels").c_str());
    return false;
  }
  if (ci.cBitCount <= 8) {
    ci.cEntries = 1u << ci.cBitCount;
    if (ci.cclrUsed && ci.cclrUsed < ci.cEntries) ci.cEntries = ci.cclrUsed;
  }
  *pci = ci;
  return true;
}

ColorTable CallerInfo::table() const {
  ColorTable t(cBitCount <= 8 ? (size_t(1) << cBitCount) : 0, 0);
  const BYTE* p = pb + cbFix;
  for (ULONG i = 0; i < cEntries; ++i, p += fRgb3 ? 3 : 4) t[i] = rgb_of(p[2], p[1], p[0]);
  return t;
}

void CallerInfo::set_table(const ColorTable& t) const {
  BYTE* p = pb + cbFix;
  for (ULONG i = 0; i < cEntries; ++i, p += fRgb3 ? 3 : 4) {
    ULONG c = i < t.size() ? t[i] : 0;
    p[0] = blue_of(c);
    p[1] = green_of(c);
    p[2] = red_of(c);
    if (!fRgb3) p[3] = 0;
  }
}

void CallerInfo::set_cb_image(ULONG cb) const {
  if (cbFix >= 24) std::memcpy(pb + 20, &cb, 4);
}

}  // namespace gpi

using namespace gpi;

namespace {

// Where a table of the same bit count holds exactly the bitmap's colours in
// another order, the index of the bitmap's entry for each of the caller's.
bool permutation_of(const ColorTable& caller, const ColorTable& own, std::vector<BYTE>* pmap) {
  if (caller.size() != own.size()) return false;
  ColorTable a = caller, b = own;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) return false;
  pmap->assign(caller.size(), 0);
  for (size_t i = 0; i < caller.size(); ++i)
    (*pmap)[i] = BYTE(std::find(own.begin(), own.end(), caller[i]) - own.begin());
  return true;
}

// Converts one row of cx pels from one format to another.
void convert_row(const BYTE* src, USHORT srcBits, const ColorTable& srcTable, BYTE* dst, USHORT dstBits,
                 const ColorMatcher* pdstMatch, ULONG cx) {
  for (ULONG x = 0; x < cx; ++x) {
    ULONG rgb = pel_rgb(src, x, srcBits, srcTable);
    if (dstBits == 24)
      put_rgb24(dst, x, rgb);
    else
      put_index(dst, x, dstBits, pdstMatch->nearest(rgb));
  }
}

// The bitmap of a presentation space for a bits call, or the error.
std::shared_ptr<Bitmap> bits_target(HPS hps, LONG lScanStart, LONG lScans, const char* pszCaller,
                                    std::shared_ptr<PresentationSpace>* pps) {
  auto ps = ps_or_fail(hps, pszCaller);
  if (!ps) return nullptr;
  if (!ps->bitmap) {
    fail(PMERR_INVALID_HBITMAP, (std::string(pszCaller) + ": no bitmap is set in the presentation space").c_str());
    return nullptr;
  }
  if (lScanStart < 0 || lScans < 0) {
    fail(PMERR_INVALID_SCAN_START, (std::string(pszCaller) + ": negative scan lines").c_str());
    return nullptr;
  }
  *pps = ps;
  return ps->bitmap;
}

bool valid_header(PBITMAPINFOHEADER2 p, ULONG* pcx, ULONG* pcy, USHORT* pbits, const char* pszCaller) {
  CallerInfo ci;
  if (!read_caller_info(p, &ci, pszCaller)) return false;
  if (ci.cy == 0 || ci.cy > kMaxBitmapSide) {
    fail(PMERR_BITMAP_TOO_LARGE, (std::string(pszCaller) + ": height must be 1 to 32768 pels").c_str());
    return false;
  }
  *pcx = ci.cx;
  *pcy = ci.cy;
  *pbits = ci.cBitCount;
  return true;
}

}  // namespace

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable) {
  if (!ps_or_fail(hps, "GpiCreateBitmap")) return NULLHANDLE;
  ULONG cx, cy;
  USHORT bits;
  if (!valid_header(pbmpNew, &cx, &cy, &bits, "GpiCreateBitmap")) return NULLHANDLE;
  auto bm = make_bitmap(cx, cy, bits, "GpiCreateBitmap");
  if (!bm) return NULLHANDLE;
  bm->hdr.cbFix = BITMAPINFOHEADER2_SIZE;
  if (pbmpNew->cbFix >= BITMAPINFOHEADER2_SIZE) {
    bm->hdr = *pbmpNew;
    bm->hdr.ulCompression = BCA_UNCOMP;
    bm->hdr.cbImage = 0;
    bm->hdr.cclrUsed = 0;
    bm->hdr.cclrImportant = 0;
  }
  bm->hdr.cx = cx;
  bm->hdr.cy = cy;
  bm->hdr.cPlanes = 1;
  bm->hdr.cBitCount = bits;
  HBITMAP hbm = bitmaps().add(bm);
  if ((flOptions & CBM_INIT) && pbInitData && pbmiInfoTable) {
    // The bits go in through a temporary presentation space of our own.
    auto ps = std::make_shared<PresentationSpace>();
    ps->bitmap = bm;
    ps->hbm = hbm;
    HPS hpsTemp = pss().add(ps);
    LONG l = GpiSetBitmapBits(hpsTemp, 0, LONG(cy), pbInitData, pbmiInfoTable);
    pss().remove(hpsTemp);
    if (l != LONG(cy)) {
      bitmaps().remove(hbm);
      return NULLHANDLE;
    }
  }
  return hbm;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  auto ps = ps_or_fail(hps, "GpiSetBitmap");
  if (!ps) return HBM_ERROR;
  if (ps->surface) {
    fail(PMERR_INVALID_HPS, "GpiSetBitmap: a window's presentation space takes no bitmap");
    return HBM_ERROR;
  }
  std::shared_ptr<Bitmap> bm;
  if (hbm != NULLHANDLE) {
    bm = bitmaps().get(hbm);
    if (!bm) {
      fail(PMERR_INVALID_HBITMAP, "GpiSetBitmap: not a bitmap");
      return HBM_ERROR;
    }
    if (bm->hpsSelected && bm->hpsSelected != hps && pss().get(bm->hpsSelected)) {
      fail(PMERR_BITMAP_IN_USE, "GpiSetBitmap: the bitmap is set in another presentation space");
      return HBM_ERROR;
    }
  }
  HBITMAP hbmOld = ps->hbm;
  if (ps->bitmap) ps->bitmap->hpsSelected = NULLHANDLE;
  ps->bitmap = bm;
  ps->hbm = hbm;
  if (bm) bm->hpsSelected = hps;
  return hbmOld;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  auto bm = bitmaps().get(hbm);
  if (!bm) {
    fail(PMERR_INVALID_HBITMAP, "GpiDeleteBitmap: not a bitmap");
    return FALSE;
  }
  if (bm->hpsSelected && pss().get(bm->hpsSelected)) {
    fail(PMERR_BITMAP_IN_USE, "GpiDeleteBitmap: the bitmap is still set in a presentation space");
    return FALSE;
  }
  bitmaps().remove(hbm);
  return TRUE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
  auto bm = bitmaps().get(hbm);
  if (!bm) {
    fail(PMERR_INVALID_HBITMAP, "GpiQueryBitmapInfoHeader: not a bitmap");
    return FALSE;
  }
  if (!pbmpData) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryBitmapInfoHeader: no header");
    return FALSE;
  }
  ULONG cbFix = pbmpData->cbFix;
  if (cbFix == 12) {
    BYTE* pb = reinterpret_cast<BYTE*>(pbmpData);
    USHORT v[4] = {USHORT(bm->cx), USHORT(bm->cy), 1, bm->cBitCount};
    std::memcpy(pb + 4, v, sizeof v);
    return TRUE;
  }
  if (cbFix < 16 || cbFix > BITMAPINFOHEADER2_SIZE) {
    fail(PMERR_INV_BITMAP_FORMAT, "GpiQueryBitmapInfoHeader: cbFix must be 12 or 16 to 64");
    return FALSE;
  }
  BITMAPINFOHEADER2 h = bm->hdr;
  h.cbFix = cbFix;
  std::memcpy(pbmpData, &h, cbFix);
  return TRUE;
}

LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable) {
  std::shared_ptr<PresentationSpace> ps;
  auto bm = bits_target(hps, lScanStart, lScans, "GpiSetBitmapBits", &ps);
  if (!bm) return GPI_ALTERROR;
  CallerInfo ci;
  if (!read_caller_info(pbmiInfoTable, &ci, "GpiSetBitmapBits")) return GPI_ALTERROR;
  if (ci.ulCompression != BCA_UNCOMP) {
    fail(PMERR_INV_BITMAP_FORMAT, "GpiSetBitmapBits: only uncompressed bits are set");
    return GPI_ALTERROR;
  }
  if (ULONG(lScanStart) >= bm->cy || lScans == 0) return 0;
  if (!pbBuffer) {
    fail(PMERR_INVALID_PARAMETER, "GpiSetBitmapBits: no buffer");
    return GPI_ALTERROR;
  }
  ULONG rows = std::min(ULONG(lScans), bm->cy - ULONG(lScanStart));
  ULONG cx = std::min(ci.cx, bm->cx);
  ULONG cbSrc = ci.cbRow();
  ColorTable table = ci.table();
  std::vector<BYTE> map;
  bool fMap = false;
  if (ci.cBitCount == bm->cBitCount && bm->cBitCount <= 8 && table != bm->colors) {
    // A bitmap that holds no pels yet has no colours of its own to keep.
    fMap = bm->fWritten && permutation_of(table, bm->colors, &map);
    if (!fMap) bm->set_colors(table);
  }
  bool fSame = ci.cBitCount == bm->cBitCount;
  ULONG cbCopy = ci.cx >= bm->cx ? bm->cbRow : (cx * bm->cBitCount + 7) / 8;
  const ColorMatcher* pm = bm->cBitCount <= 8 ? &bm->matcher() : nullptr;
  for (ULONG r = 0; r < rows; ++r) {
    const BYTE* src = pbBuffer + size_t(r) * cbSrc;
    BYTE* dst = bm->row(ULONG(lScanStart) + r);
    if (fSame && !fMap) {
      std::memcpy(dst, src, std::min(cbCopy, cbSrc));
    } else if (fMap) {
      for (ULONG x = 0; x < cx; ++x) put_index(dst, x, bm->cBitCount, map[get_index(src, x, ci.cBitCount)]);
    } else {
      convert_row(src, ci.cBitCount, table, dst, bm->cBitCount, pm, cx);
    }
  }
  touch_target(*ps);
  return LONG(rows);
}

namespace {

// One row of the bitmap in the caller's format.
void query_row(const Bitmap& bm, ULONG y, const CallerInfo& ci, const ColorTable& table,
               const ColorMatcher* pm, BYTE* dst) {
  ULONG cx = std::min(ci.cx, bm.cx);
  if (ci.cBitCount == bm.cBitCount) {
    ULONG cb = std::min(ci.cbRow(), bm.cbRow);
    std::memcpy(dst, bm.row(y), cb);
    if (ci.cbRow() > cb) std::memset(dst + cb, 0, ci.cbRow() - cb);
    return;
  }
  std::memset(dst, 0, ci.cbRow());
  convert_row(bm.row(y), bm.cBitCount, bm.colors, dst, ci.cBitCount, pm, cx);
  (void)table;
}

LONG query_rle(const Bitmap& bm, ULONG start, ULONG rows, const CallerInfo& ci, const ColorTable& table,
               const ColorMatcher* pm, PBYTE pbBuffer) {
  bool f4 = ci.ulCompression == BCA_RLE4;
  // Without a stated buffer size the buffer is taken as the uncompressed size.
  size_t cap = ci.cbImage ? ci.cbImage : size_t(ci.cbRow()) * rows;
  std::vector<BYTE> row(ci.cbRow());
  std::vector<BYTE> pels(ci.cx);
  std::vector<BYTE> enc(rle_row_bound(ci.cx));
  size_t used = 0;
  ULONG done = 0;
  for (; done < rows; ++done) {
    query_row(bm, start + done, ci, table, pm, row.data());
    for (ULONG x = 0; x < ci.cx; ++x) pels[x] = get_index(row.data(), x, ci.cBitCount);
    size_t n = f4 ? rle4_encode_row(pels.data(), ci.cx, enc.data()) : rle8_encode_row(pels.data(), ci.cx, enc.data());
    if (used + n + 4 > cap) break;  // the row, its end-of-line and the end-of-bitmap
    std::memcpy(pbBuffer + used, enc.data(), n);
    used += n;
    pbBuffer[used++] = 0;
    pbBuffer[used++] = 0;
  }
  if (used + 2 > cap) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryBitmapBits: the buffer holds no compressed row");
    return GPI_ALTERROR;
  }
  pbBuffer[used++] = 0;
  pbBuffer[used++] = 1;
  ci.set_cb_image(ULONG(used));
  return LONG(done);
}

}  // namespace

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer, PBITMAPINFO2 pbmiInfoTable) {
  std::shared_ptr<PresentationSpace> ps;
  auto bm = bits_target(hps, lScanStart, lScans, "GpiQueryBitmapBits", &ps);
  if (!bm) return GPI_ALTERROR;
  CallerInfo ci;
  if (!read_caller_info(pbmiInfoTable, &ci, "GpiQueryBitmapBits")) return GPI_ALTERROR;
  bool fRle = ci.ulCompression != BCA_UNCOMP;
  if (fRle && !((ci.ulCompression == BCA_RLE8 && ci.cBitCount == 8) ||
                (ci.ulCompression == BCA_RLE4 && ci.cBitCount == 4))) {
    fail(PMERR_INV_BITMAP_FORMAT, "GpiQueryBitmapBits: RLE8 needs 8 bits and RLE4 4 bits per pel");
    return GPI_ALTERROR;
  }
  const ColorTable& table = ci.cBitCount == bm->cBitCount ? bm->colors : default_table(ci.cBitCount);
  if (ci.cBitCount <= 8) ci.set_table(table);
  if (ULONG(lScanStart) >= bm->cy || lScans == 0) return 0;
  if (!pbBuffer) {
    fail(PMERR_INVALID_PARAMETER, "GpiQueryBitmapBits: no buffer");
    return GPI_ALTERROR;
  }
  ULONG rows = std::min(ULONG(lScans), bm->cy - ULONG(lScanStart));
  std::unique_ptr<ColorMatcher> pm;
  if (ci.cBitCount <= 8 && ci.cBitCount != bm->cBitCount) pm = std::make_unique<ColorMatcher>(table);
  if (fRle) return query_rle(*bm, ULONG(lScanStart), rows, ci, table, pm.get(), pbBuffer);
  for (ULONG r = 0; r < rows; ++r)
    query_row(*bm, ULONG(lScanStart) + r, ci, table, pm.get(), pbBuffer + size_t(r) * ci.cbRow());
  return LONG(rows);
}
