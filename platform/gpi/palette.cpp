// Palettes: tables of RGB entries that a presentation space may select.  The
// display's colours are emulated, so realizing a palette changes nothing the
// view shows; it reports how many entries a palette display would take.
#include <algorithm>
#include <cstring>

#include "gpi/objects.h"

using namespace gpi;

namespace {

constexpr ULONG kMaxPaletteEntries = 4096;

}  // namespace

HPAL GpiCreatePalette(HAB, ULONG flOptions, ULONG ulFormat, ULONG ulCount, PULONG aulTable) {
  if (ulFormat != LCOLF_CONSECRGB) {
    fail(PMERR_INVALID_PARAMETER, "GpiCreatePalette: only LCOLF_CONSECRGB tables are taken");
    return NULLHANDLE;
  }
  if (ulCount == 0 || ulCount > kMaxPaletteEntries || !aulTable) {
    fail(PMERR_INVALID_PARAMETER, "GpiCreatePalette: 1 to 4096 entries are needed");
    return NULLHANDLE;
  }
  auto pal = std::make_shared<Palette>();
  pal->flOptions = flOptions;
  pal->entries.assign(aulTable, aulTable + ulCount);
  for (ULONG& e : pal->entries) e &= 0x00FFFFFF;
  return palettes().add(std::move(pal));
}

HPAL GpiSelectPalette(HPS hps, HPAL hpal) {
  auto ps = ps_or_fail(hps, "GpiSelectPalette");
  if (!ps) return PAL_ERROR;
  std::shared_ptr<Palette> pal;
  if (hpal != NULLHANDLE) {
    pal = palettes().get(hpal);
    if (!pal) {
      fail(PMERR_INVALID_HPAL, "GpiSelectPalette: not a palette");
      return PAL_ERROR;
    }
  }
  HPAL hpalOld = ps->hpal;
  ps->hpal = hpal;
  ps->palette = pal;
  return hpalOld;
}

BOOL GpiDeletePalette(HPAL hpal) {
  // A presentation space that still selects it keeps its entries until it
  // selects another; the handle itself is gone.
  if (!palettes().remove(hpal)) {
    fail(PMERR_INVALID_HPAL, "GpiDeletePalette: not a palette");
    return FALSE;
  }
  return TRUE;
}

LONG GpiQueryPaletteInfo(HPAL hpal, HPS, ULONG, ULONG ulStart, ULONG ulCount, PULONG aulArray) {
  auto pal = palettes().get(hpal);
  if (!pal) {
    fail(PMERR_INVALID_HPAL, "GpiQueryPaletteInfo: not a palette");
    return PAL_ERROR;
  }
  ULONG n = ULONG(pal->entries.size());
  if (ulCount == 0 || !aulArray) return LONG(n);
  if (ulStart >= n) return 0;
  ULONG c = std::min(ulCount, n - ulStart);
  std::memcpy(aulArray, pal->entries.data() + ulStart, c * sizeof(ULONG));
  return LONG(c);
}

LONG WinRealizePalette(HWND, HPS hps, PULONG pcclr) {
  auto ps = ps_or_fail(hps, "WinRealizePalette");
  if (!ps) return PAL_ERROR;
  ULONG n = ps->palette ? ULONG(ps->palette->entries.size()) : 0;
  if (pcclr) *pcclr = n;
  return display_has_palette_manager() ? LONG(n) : 0;
}

ULONG gpi_palette_options(HPAL hpal) {
  auto pal = palettes().get(hpal);
  return pal ? pal->flOptions : 0;
}
