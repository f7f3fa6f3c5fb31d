// Memory device contexts, the display's capabilities and presentation spaces.
//
// A memory device context is compatible with the display; the display is 24
// bits per pel without a palette manager unless PMVX_DISPLAY_BITS asks for a
// palette display of 8 or 4 bits.  A presentation space draws into the bitmap
// set into it (memory) or into its window's backing store (window).
#include <cstring>
#include <string>

#include "gpi/diagnostics.h"
#include "gpi/objects.h"
#include "gpi/surface.h"
#include "spl/spl_internal.h"

using namespace gpi;

HDC DevOpenDC(HAB, LONG lType, PCSZ, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp) {
  if (lType == OD_QUEUED || lType == OD_INFO) return spl::open_printer_dc(lType, lCount, pdopData);
  if (lType != OD_MEMORY) {
    fail(PMERR_INVALID_PARAMETER, "DevOpenDC: only memory, queued and information device contexts are opened");
    return NULLHANDLE;
  }
  auto dc = std::make_shared<DeviceContext>();
  dc->kind = DcKind::memory;
  // The new context copies the source restriction once. A handle that names no context is not an
  // error; the default then stays.
  if (auto comp = dcs().get(hdcComp)) dc->flSourceBits = comp->flSourceBits;
  return dcs().add(std::move(dc));
}

HMF DevCloseDC(HDC hdc) {
  // Taking the handle out first means no later lookup finds the context, while the shared pointer
  // keeps the object alive for the steps below.
  auto dc = dcs().remove(hdc);
  if (!dc) {
    fail(PMERR_INVALID_HDC, "DevCloseDC: not a device context");
    return 0;
  }
  if (dc->printer) spl::close_printer(*dc);
  // A presentation space still associated loses its device.
  if (auto ps = pss().get(dc->hps)) {
    ps->hdc = NULLHANDLE;
    // Only the context's own page is taken away; another bitmap set into the space stays there.
    if (dc->page && ps->bitmap == dc->page) ps->bitmap.reset();
  }
  return 1;
}

namespace {

LONG display_cap(LONG lIndex) {
  USHORT bits = display_bit_count();
  LONG cx, cy;
  display_size(&cx, &cy);
  switch (lIndex) {
    case CAPS_FAMILY:
      return 0;
    case CAPS_IO_CAPS:
      return 2;  // output and input
    case CAPS_TECHNOLOGY:
      return 1;  // raster display
    case CAPS_HEIGHT:
      return cy;
    case CAPS_WIDTH:
      return cx;
    case CAPS_HEIGHT_IN_CHARS:
      return cy / 16;
    case CAPS_WIDTH_IN_CHARS:
      return cx / 8;
    case CAPS_VERTICAL_RESOLUTION:
    case CAPS_HORIZONTAL_RESOLUTION:
      return 3780;  // pels per metre at 96 per inch
    case CAPS_CHAR_HEIGHT:
    case CAPS_GRAPHICS_CHAR_HEIGHT:
      return 16;
    case CAPS_CHAR_WIDTH:
    case CAPS_GRAPHICS_CHAR_WIDTH:
      return 8;
    case CAPS_SMALL_CHAR_HEIGHT:
      return 12;
    case CAPS_SMALL_CHAR_WIDTH:
      return 6;
    case CAPS_COLORS:
    case CAPS_PHYS_COLORS:
      // An 8-bit display reports 256 colours here and 255 as its highest CAPS_COLOR_INDEX; at 4
      // bits these are 16 and 15.
      return bits >= 24 ? 16777216 : (1L << bits);
    case CAPS_COLOR_PLANES:
      return 1;
    case CAPS_COLOR_BITCOUNT:
      return bits;
    case CAPS_COLOR_TABLE_SUPPORT:
      return 1;
    case CAPS_MOUSE_BUTTONS:
      return 3;
    case CAPS_BITMAP_FORMATS:
      return 4;  // 1, 4, 8 and 24 bits
    case CAPS_RASTER_CAPS:
      return 1;  // bit-block transfer
    case CAPS_ADDITIONAL_GRAPHICS:
      return display_has_palette_manager() ? CAPS_PALETTE_MANAGER : 0;
    case CAPS_COLOR_INDEX:
      return bits >= 24 ? 16777215 : (1L << bits) - 1;
    case CAPS_HORIZONTAL_FONT_RES:
    case CAPS_VERTICAL_FONT_RES:
      return 96;
    case CAPS_LINEWIDTH_THICK:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  if (!dcs().get(hdc)) {
    fail(PMERR_INVALID_HDC, "DevQueryCaps: not a device context");
    return FALSE;
  }
  // A null array is accepted when lCount is 0, since nothing is written then.
  if (lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) {
    fail(PMERR_INVALID_PARAMETER, "DevQueryCaps: bad range of capabilities");
    return FALSE;
  }
  auto dc = dcs().get(hdc);
  for (LONG i = 0; i < lCount; ++i) {
    size_t k = size_t(lStart) + size_t(i);
    // A context with its own caps answers from them alone, with 0 past their end; the display's
    // values serve only contexts whose caps are empty.
    alArray[i] = dc->caps.empty() ? display_cap(LONG(k)) : (k < dc->caps.size() ? dc->caps[k] : 0);
  }
  return TRUE;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL psizl, ULONG flOptions) {
  SIZEL sizel{0, 0};
  if (psizl) sizel = *psizl;
  if (sizel.cx < 0 || sizel.cy < 0 || sizel.cx > LONG(kMaxBitmapSide) || sizel.cy > LONG(kMaxBitmapSide)) {
    fail(PMERR_INVALID_PARAMETER, "GpiCreatePS: a side must be 0 to 32768 pels");
    return NULLHANDLE;
  }
  std::shared_ptr<DeviceContext> dc;
  // Without GPIA_ASSOC hdc is not looked at, and the space starts with no device.
  if (flOptions & GPIA_ASSOC) {
    dc = dcs().get(hdc);
    if (!dc) {
      fail(PMERR_INVALID_HDC, "GpiCreatePS: not a device context");
      return NULLHANDLE;
    }
    // The handle must also still be live: a leftover hps of a space that is gone does not block a
    // new one.
    if (dc->hps && pss().get(dc->hps)) {
      fail(PMERR_INVALID_HDC, "GpiCreatePS: the device context has a presentation space already");
      return NULLHANDLE;
    }
  }
  auto ps = std::make_shared<PresentationSpace>();
  ps->sizel = sizel;
  ps->flOptions = flOptions;
  ps->hdc = dc ? hdc : NULLHANDLE;
  if (dc && dc->kind == DcKind::window) ps->surface = surface_for(dc->hwnd);
  if (dc && dc->page) ps->bitmap = dc->page;
  HPS hps = pss().add(ps);
  // The link is kept on both sides, ps->hdc and dc->hps. GpiAssociate, GpiDestroyPS and DevCloseDC
  // each have to undo both, or one side would name a partner that has gone.
  if (dc) dc->hps = hps;
  return hps;
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
  auto ps = ps_or_fail(hps, "GpiAssociate");
  if (!ps) return FALSE;
  if (hdc == NULLHANDLE) {
    // The context is released only if it still points back to this space, so that a link to
    // another space is not cut.
    if (auto old = dcs().get(ps->hdc); old && old->hps == hps) {
      old->hps = NULLHANDLE;
      if (old->page && ps->bitmap == old->page) ps->bitmap.reset();
    }
    ps->hdc = NULLHANDLE;
    // A space marked fCache keeps its surface when it loses its device.
    if (!ps->fCache) ps->surface.reset();
    return TRUE;
  }
  auto dc = dcs().get(hdc);
  if (!dc) {
    fail(PMERR_INVALID_HDC, "GpiAssociate: not a device context");
    return FALSE;
  }
  // A space must be detached with NULLHANDLE before it is associated again, even with the same
  // context. On the context's side, only a different and still live space stands in the way.
  if (ps->hdc || (dc->hps && dc->hps != hps && pss().get(dc->hps))) {
    fail(PMERR_INVALID_HDC, "GpiAssociate: already associated");
    return FALSE;
  }
  ps->hdc = hdc;
  dc->hps = hps;
  if (dc->kind == DcKind::window) ps->surface = surface_for(dc->hwnd);
  if (dc->page) ps->bitmap = dc->page;
  return TRUE;
}

BOOL GpiDestroyPS(HPS hps) {
  auto ps = pss().remove(hps);
  if (!ps) {
    fail(PMERR_INVALID_HPS, "GpiDestroyPS: not a presentation space");
    return FALSE;
  }
  // The bitmap is shared and can outlive the space, for example as a context's page, so its
  // hpsSelected must be cleared before the reference is dropped, or it would go on naming a
  // destroyed space.
  if (ps->bitmap) ps->bitmap->hpsSelected = NULLHANDLE;
  ps->bitmap.reset();
  if (auto dc = dcs().get(ps->hdc); dc && dc->hps == hps) dc->hps = NULLHANDLE;
  return TRUE;
}

HDC GpiQueryDevice(HPS hps) {
  auto ps = ps_or_fail(hps, "GpiQueryDevice");
  // -1 reports a bad hps, which keeps it apart from NULLHANDLE, the answer for a space without a
  // device.
  if (!ps) return HDC(-1);
  return ps->hdc;
}

BOOL gpi_restrict_blit_sources(HDC hdc, ULONG flSourceBits) {
  auto dc = dcs().get(hdc);
  if (!dc) return FALSE;
  // Contexts already opened as compatible with hdc hold their own copy from DevOpenDC and do not
  // follow this change.
  dc->flSourceBits = flSourceBits;
  return TRUE;
}
