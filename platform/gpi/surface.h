// A client window's backing store: 24-bit pels that the window's
// presentation spaces draw into and a view shows.  The store follows the
// window's size (WinQueryWindowRect); when it grows, the new part is white
// and what was there keeps its place from the bottom left.
//
// For views: surface_read hands the pels over under the store's mutex, which
// the painting thread holds from WinBeginPaint to WinEndPaint, so a view never
// copies half a paint.  The view learns that a store changed through its
// pfnInvalidate entry (at the end of each paint and at WinReleasePS), and can
// compare surface_changes to see whether anything was drawn since it looked.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "gpi/objects.h"

namespace gpi {

struct Surface {
  HWND hwnd = NULLHANDLE;
  Bitmap pels;  // 24 bits; 0 x 0 until the window has a size
  std::recursive_mutex mutex;
};

// The store of a window, made on first use; nullptr for no window.
std::shared_ptr<Surface> surface_for(HWND hwnd);

// Resizes the store to its window's size.
void surface_fit(Surface& s);

void surface_changed(Surface& s);

// Calls f with the window's pels under the store's mutex; FALSE when the
// window has no store (it never painted).
bool surface_read(HWND hwnd, const std::function<void(const Bitmap& pels)>& f);

// A count that grows with every change of the window's pels.
uint64_t surface_changes(HWND hwnd);

}  // namespace gpi
