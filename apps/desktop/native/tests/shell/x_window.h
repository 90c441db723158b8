// Shared by the helpers that act on the real window under Xvfb as the X
// server's own input would (press_pointer, type_keys).
#pragma once

#include <X11/Xlib.h>

#include <cstring>

namespace ulmora_test {

// The first window below `window` that is shown with the title `title`, or 0.
// The toolkit keeps unmapped windows of the same title beside the one shown.
inline Window find_titled(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes shape{};
    if (same && XGetWindowAttributes(display, window, &shape) && shape.map_state == IsViewable) return window;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = find_titled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace ulmora_test
