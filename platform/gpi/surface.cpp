// Backing stores of client windows, one per window, kept until the window is
// gone (stores of destroyed windows are swept out as new ones are made).
#include "gpi/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "gpi/diagnostics.h"
#include "pmvx/view.h"
#include "pmvx/win.h"

namespace gpi {

namespace {

// Keeps one shared Surface per window in a map guarded by g_storesLock, while each surface's own
// mutex guards its pels. surface_for makes entries, and surface_read only looks them up.
// surface_read drops the map lock before it waits for the surface, so a long paint in one window
// does not hold up lookups for others. The query functions at the end copy pels and counts out
// through surface_read.
std::mutex g_storesLock;

// The map lives on the heap and is not freed, so code that runs during static destruction can
// still use it.
std::unordered_map<HWND, std::shared_ptr<Surface>>& stores() {
  static auto* m = new std::unordered_map<HWND, std::shared_ptr<Surface>>;  // never destroyed
  return *m;
}

// The caller must hold g_storesLock. A swept surface lives on while someone else still holds a
// shared_ptr to it.
void sweep_locked() {
  auto& m = stores();
  for (auto it = m.begin(); it != m.end();)
    it = WinIsWindow(0, it->first) ? std::next(it) : m.erase(it);
}

}  // namespace

std::shared_ptr<Surface> surface_for(HWND hwnd) {
  if (!WinIsWindow(0, hwnd)) return nullptr;
  std::lock_guard<std::mutex> lock(g_storesLock);
  auto& m = stores();
  auto it = m.find(hwnd);
  if (it != m.end()) return it->second;
  sweep_locked();
  auto s = std::make_shared<Surface>();
  s->hwnd = hwnd;
  s->pels.cBitCount = 24;
  m[hwnd] = s;
  return s;
}

void surface_fit(Surface& s) {
  RECTL rcl{};
  if (!WinQueryWindowRect(s.hwnd, &rcl)) return;
  ULONG cx = ULONG(std::clamp<LONG>(rcl.xRight - rcl.xLeft, 0, LONG(kMaxBitmapSide)));
  ULONG cy = ULONG(std::clamp<LONG>(rcl.yTop - rcl.yBottom, 0, LONG(kMaxBitmapSide)));
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  Bitmap& b = s.pels;
  // An unchanged size returns before the change count is raised.
  if (cx == b.cx && cy == b.cy) return;
  // Rows are padded to four bytes: 5 pels take 120 bits, and (120 + 31) / 32 * 4 = 16 bytes.
  ULONG cbRow = (cx * 24 + 31) / 32 * 4;
  BYTE* pb = nullptr;
  if (cx && cy) {
    pb = static_cast<BYTE*>(std::malloc(size_t(cbRow) * cy));
    if (!pb) return;  // keeps the old size; drawing stays inside it
    std::memset(pb, 0xFF, size_t(cbRow) * cy);
    // The copy stops at the last whole pel both sizes share. Growing from 5 to 6 pels copies 15
    // bytes, not the old row's 16, so that no padding byte lands in the new white pel.
    ULONG cbKeep = std::min(cbRow, b.cbRow), cyKeep = std::min(cy, b.cy);
    for (ULONG y = 0; y < cyKeep && b.pbBits; ++y) std::memcpy(pb + size_t(y) * cbRow, b.row(y), std::min(cbKeep, std::min(cx, b.cx) * 3));
  }
  std::free(b.pbBits);
  b.pbBits = pb;
  b.cx = pb ? cx : 0;
  b.cy = pb ? cy : 0;
  b.cbRow = pb ? cbRow : 0;
  ++b.ulChanges;
}

void surface_changed(Surface& s) {
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  ++s.pels.ulChanges;
}

bool surface_read(HWND hwnd, const std::function<void(const Bitmap& pels)>& f) {
  std::shared_ptr<Surface> s;
  {
    std::lock_guard<std::mutex> lock(g_storesLock);
    auto it = stores().find(hwnd);
    if (it == stores().end()) return false;
    // This reference keeps the surface alive if a sweep drops it from the map before f has run.
    s = it->second;
  }
  std::lock_guard<std::recursive_mutex> lock(s->mutex);
  f(s->pels);
  return true;
}

uint64_t surface_changes(HWND hwnd) {
  uint64_t n = 0;
  return surface_read(hwnd, [&](const Bitmap& b) { n = b.ulChanges; }) ? n : 0;
}

}  // namespace gpi

BOOL gpi_query_window_pels(HWND hwnd, PULONG pcx, PULONG pcy, PBYTE pb, ULONG cb) {
  return gpi::surface_read(hwnd, [&](const gpi::Bitmap& b) {
           if (pcx) *pcx = b.cx;
           if (pcy) *pcy = b.cy;
           if (pb && b.pbBits) std::memcpy(pb, b.pbBits, std::min<size_t>(cb, size_t(b.cbRow) * b.cy));
         })
             ? TRUE
             : FALSE;
}

BOOL PmvxViewQueryWindowPels(HWND hwnd, PULONG pcx, PULONG pcy, PULONG pulPels, ULONG cPels, PULONG pulChanges) {
  return gpi::surface_read(hwnd, [&](const gpi::Bitmap& b) {
           ULONG cx = b.pbBits ? b.cx : 0, cy = b.pbBits ? b.cy : 0;
           if (pcx) *pcx = cx;
           if (pcy) *pcy = cy;
           if (pulChanges) *pulChanges = ULONG(b.ulChanges);
           if (!pulPels) return;
           // Rows bottom first, blue green red.
           ULONG i = 0;
           // Row 0 of the store is the bottom one, so the caller gets the top row first, cut off
           // after cPels pels.
           for (ULONG y = 0; y < cy && i < cPels; ++y) {
             const BYTE* src = b.row(cy - 1 - y);
             for (ULONG x = 0; x < cx && i < cPels; ++x, src += 3)
               pulPels[i++] = 0xFF000000u | ULONG(src[2]) << 16 | ULONG(src[1]) << 8 | src[0];
           }
         })
             ? TRUE
             : FALSE;
}

ULONG PmvxViewQueryWindowChanges(HWND hwnd) { return ULONG(gpi::surface_changes(hwnd)); }
