// Handle tables, pixel stores and the display the platform presents.
#include "gpi/objects.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "gpi/diagnostics.h"
#include "gpi/surface.h"
#include "pmvx/win.h"

namespace gpi {

namespace {

// 0 means no override, leaving the choice to the environment.
std::atomic<int> g_overrideBits{0};
std::atomic<LONG> g_displayCx{0};  // 0: the screen size the window services report
std::atomic<LONG> g_displayCy{0};

USHORT bits_from_environment() {
  const char* psz = std::getenv("PMVX_DISPLAY_BITS");
  if (psz && std::strcmp(psz, "8") == 0) return 8;
  if (psz && std::strcmp(psz, "4") == 0) return 4;
  return 24;
}

// Half the physical memory, so that a bitmap never takes all of it.
size_t memory_ceiling() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pagesize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pagesize <= 0) return kMaxBitmapBytes;
  // Halving the page count before multiplying keeps the intermediate value small.
  size_t half = size_t(pages) / 2 * size_t(pagesize);
  return half < kMaxBitmapBytes ? half : kMaxBitmapBytes;
}

}  // namespace

Bitmap::~Bitmap() { std::free(pbBits); }

// Built on the first colour lookup and kept until set_colors changes the table, so repeated pel
// conversions share one matcher.
const ColorMatcher& Bitmap::matcher() const {
  if (!matcher_) matcher_ = std::make_unique<ColorMatcher>(colors);
  return *matcher_;
}

void Bitmap::set_colors(const ColorTable& table) {
  // An equal table keeps the existing matcher and saves rebuilding it.
  if (table == colors) return;
  colors = table;
  matcher_.reset();
}

std::shared_ptr<Bitmap> make_bitmap(ULONG cx, ULONG cy, USHORT cBitCount, const char* pszCaller) {
  std::string where = std::string(pszCaller) + ": ";
  if (cBitCount != 1 && cBitCount != 4 && cBitCount != 8 && cBitCount != 24) {
    fail(PMERR_INV_BITMAP_FORMAT, (where + "bits per pel must be 1, 4, 8 or 24").c_str());
    return nullptr;
  }
  // These limits also keep the size arithmetic below from overflowing: the largest case is 98304
  // bytes a row times 32768 rows, about 3 GiB.
  if (cx == 0 || cy == 0 || cx > kMaxBitmapSide || cy > kMaxBitmapSide) {
    fail(PMERR_BITMAP_TOO_LARGE, (where + "a bitmap side must be 1 to 32768 pels").c_str());
    return nullptr;
  }
  // Rounds each row up to whole 32-bit units: 10 pels of 24 bits are 240 bits, and 271 / 32 * 4
  // gives 32 bytes.
  size_t cbRow = (size_t(cx) * cBitCount + 31) / 32 * 4;
  size_t cb = cbRow * cy;
  if (cb > memory_ceiling()) {
    fail(PMERR_BITMAP_TOO_LARGE,
         (where + "the bitmap would need more than 1 GiB or half the memory").c_str());
    return nullptr;
  }
  auto bm = std::make_shared<Bitmap>();
  // Must come from the malloc family, because the destructor releases it with free. Zeroed memory
  // makes every pel start as value 0.
  bm->pbBits = static_cast<BYTE*>(std::calloc(cb, 1));
  if (!bm->pbBits) {
    fail(PMERR_INSUFFICIENT_MEMORY, (where + "no memory for the bitmap's pels").c_str());
    return nullptr;
  }
  bm->cx = cx;
  bm->cy = cy;
  bm->cBitCount = cBitCount;
  bm->cbRow = ULONG(cbRow);
  bm->colors = default_table(cBitCount);
  return bm;
}

namespace {

// One table of each kind, made on first use and never destroyed: threads may
// use it to the end.
template <class T, Kind kind>
HandleTable<T>& table_of() {
  // Each pair of type and kind instantiates its own static, so every call for that pair returns
  // the same table.
  static auto* t = new HandleTable<T>(kind);
  return *t;
}

}  // namespace

HandleTable<DeviceContext>& dcs() { return table_of<DeviceContext, Kind::dc>(); }
HandleTable<PresentationSpace>& pss() { return table_of<PresentationSpace, Kind::ps>(); }
HandleTable<Bitmap>& bitmaps() { return table_of<Bitmap, Kind::bitmap>(); }
HandleTable<Palette>& palettes() { return table_of<Palette, Kind::palette>(); }
HandleTable<Region>& regions() { return table_of<Region, Kind::region>(); }

void fail(USHORT usError, const char* pszText) {
  set_thread_error(MAKEERRORID(SEVERITY_ERROR, usError), pszText);
}

// The returned reference keeps the space alive through the caller's work even if its handle is
// removed meanwhile.
std::shared_ptr<PresentationSpace> ps_or_fail(HPS hps, const char* pszCaller) {
  auto ps = pss().get(hps);
  if (!ps) fail(PMERR_INVALID_HPS, (std::string(pszCaller) + ": not a presentation space").c_str());
  return ps;
}

// A selected bitmap takes precedence over a window surface. The pointer is borrowed from ps, and
// surface_fit runs before the surface's pels are handed out.
Bitmap* target_of(PresentationSpace& ps) {
  if (ps.bitmap) return ps.bitmap.get();
  if (ps.surface) {
    surface_fit(*ps.surface);
    return &ps.surface->pels;
  }
  return nullptr;
}

// To be called after drawing through target_of; the raised count is how a view mirroring the
// bitmap notices new pels.
void touch_target(PresentationSpace& ps) {
  if (ps.bitmap) {
    ++ps.bitmap->ulChanges;
    ps.bitmap->fWritten = true;
  }
  if (ps.surface) surface_changed(*ps.surface);
}

// The override is consulted on each call and can change at run time, while the environment is read
// once, when first needed.
USHORT display_bit_count() {
  int o = g_overrideBits.load();
  if (o) return USHORT(o);
  static const USHORT bits = bits_from_environment();
  return bits;
}

bool display_has_palette_manager() { return display_bit_count() <= 8; }

void display_size(LONG* pcx, LONG* pcy) {
  *pcx = g_displayCx.load();
  *pcy = g_displayCy.load();
  // Both sides must be positive for the set size to count; otherwise both are replaced, never just
  // one.
  if (*pcx <= 0 || *pcy <= 0) {
    *pcx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    *pcy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  }
}

}  // namespace gpi

// Counts handles still in the tables. An object whose handle was removed is not counted, even
// while someone holds it. Kinds without a table, such as font, give 0.
ULONG gpi_live_objects(ULONG ulKind) {
  using namespace gpi;
  switch (static_cast<Kind>(ulKind)) {
    case Kind::dc:
      return ULONG(dcs().size());
    case Kind::ps:
      return ULONG(pss().size());
    case Kind::bitmap:
      return ULONG(bitmaps().size());
    case Kind::palette:
      return ULONG(palettes().size());
    case Kind::region:
      return ULONG(regions().size());
    default:
      return 0;
  }
}

// Passing 0 withdraws the override.
void gpi_override_display_bits(USHORT cBitCount) { gpi::g_overrideBits = cBitCount; }

// A zero or negative side returns display_size to the values of the window services.
void gpi_set_display_size(LONG cx, LONG cy) {
  gpi::g_displayCx = cx;
  gpi::g_displayCy = cy;
}
