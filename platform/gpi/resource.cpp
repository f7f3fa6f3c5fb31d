// Bitmap resources registered by the program, and GpiLoadBitmap.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "gpi/pixels.h"

using namespace gpi;

namespace {

// Keeps a table of bitmap resources and makes bitmaps from its entries by id.
// GpiSetBitmapResources replaces the whole table, and GpiLoadBitmap copies one entry out under
// g_resLock, then builds the bitmap with the lock released. When a positive size other than the
// resource's own is asked for, a second bitmap is filled by a blit and the first is deleted.
std::mutex g_resLock;
std::vector<BITMAPRESOURCE> g_resources;

}  // namespace

void GpiSetBitmapResources(const BITMAPRESOURCE* pres, ULONG cres) {
  // Only the entries are copied; the pels and colours they point to stay the caller's and must
  // outlive the table. A null pres empties it.
  std::lock_guard<std::mutex> lock(g_resLock);
  g_resources.assign(pres, pres + (pres ? cres : 0));
}

HBITMAP GpiLoadBitmap(HPS hps, HMODULE, ULONG idBitmap, LONG lWidth, LONG lHeight) {
  BITMAPRESOURCE res{};
  {
    std::lock_guard<std::mutex> lock(g_resLock);
    auto it = std::find_if(g_resources.begin(), g_resources.end(),
                           [&](const BITMAPRESOURCE& r) { return r.id == idBitmap; });
    if (it == g_resources.end()) {
      fail(PMERR_RESOURCE_NOT_FOUND, "GpiLoadBitmap: no bitmap resource of that id");
      return NULLHANDLE;
    }
    res = *it;
  }
  if (!ps_or_fail(hps, "GpiLoadBitmap")) return NULLHANDLE;
  // A 4-bit resource has 1 << 4 = 16 colours, a 24-bit one none; the buffer below has room for the
  // largest table, 256.
  ULONG cEntries = res.cBitCount <= 8 ? 1u << res.cBitCount : 0;
  std::vector<BYTE> info(sizeof(BITMAPINFO2) + 256 * sizeof(RGB2));
  auto* pbmi = reinterpret_cast<PBITMAPINFO2>(info.data());
  pbmi->cbFix = BITMAPINFOHEADER2_SIZE;
  pbmi->cx = res.cx;
  pbmi->cy = res.cy;
  pbmi->cPlanes = 1;
  pbmi->cBitCount = res.cBitCount;
  if (res.pColors) std::memcpy(pbmi->argbColor, res.pColors, cEntries * sizeof(RGB2));
  BITMAPINFOHEADER2 bmih{};
  std::memcpy(&bmih, pbmi, sizeof bmih);
  HBITMAP hbm = GpiCreateBitmap(hps, &bmih, CBM_INIT, const_cast<PBYTE>(res.pbBits), pbmi);
  // A width or height of zero or less means the resource's own size.
  if (!hbm || lWidth <= 0 || lHeight <= 0 || (ULONG(lWidth) == res.cx && ULONG(lHeight) == res.cy)) return hbm;

  // Stretched: blit the loaded bitmap into one of the asked size.
  bmih.cx = ULONG(lWidth);
  bmih.cy = ULONG(lHeight);
  HBITMAP hbmSized = GpiCreateBitmap(hps, &bmih, 0, nullptr, nullptr);
  auto src = bitmaps().get(hbm);
  auto dst = bitmaps().get(hbmSized);
  if (dst && src) {
    auto psSrc = std::make_shared<PresentationSpace>();
    auto psDst = std::make_shared<PresentationSpace>();
    psSrc->bitmap = src;
    psDst->bitmap = dst;
    psDst->lImageColor = CLR_TRUE;  // a 1-bit resource keeps its bits
    psDst->lImageBackColor = CLR_FALSE;
    dst->set_colors(src->colors);
    HPS hpsSrc = pss().add(psSrc), hpsDst = pss().add(psDst);
    // Target corners come first, then the source corners.
    POINTL aptl[4] = {{0, 0}, {lWidth, lHeight}, {0, 0}, {LONG(res.cx), LONG(res.cy)}};
    GpiBitBlt(hpsDst, hpsSrc, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);
    pss().remove(hpsSrc);
    pss().remove(hpsDst);
  }
  GpiDeleteBitmap(hbm);
  return hbmSized;
}
