// Backing stores of client windows: change notification to the view.
#include "gpi/surface.h"

namespace gpi {

void surface_changed(Surface& s) {
  ++s.pels.ulChanges;
  std::function<void(HWND)> listener;
  {
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    listener = s.listener;
  }
  if (listener) listener(s.hwnd);
}

}  // namespace gpi
