// A client window's backing store: 24-bit pels that the window's
// presentation spaces draw into and a view shows.  A view reads the pels
// under the store's mutex and learns of changes through its listener.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "gpi/objects.h"

namespace gpi {

struct Surface {
  HWND hwnd = NULLHANDLE;
  Bitmap pels;  // 24 bits; empty until the window has a size
  // Held by the painting thread from WinBeginPaint to WinEndPaint, and by a
  // view while it copies the pels.
  std::recursive_mutex mutex;
  // Called (without the mutex) after a paint or a drawing call changed pels.
  std::function<void(HWND)> listener;
};

void surface_changed(Surface& s);

}  // namespace gpi
