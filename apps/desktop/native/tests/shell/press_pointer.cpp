// A helper of the desktop suites under Xvfb: presses and releases one mouse
// button over the middle of the top-level window with the given title, as
// the X server's own input would (XTest), so that the window's toolkit and
// its web view take it as a person's press.
//
//   press_pointer <title> <button>
//
// Ends with status 1 when no window of that title is shown.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

#include "x_window.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: press_pointer <title> <button>\n");
    return 2;
  }
  const unsigned button = static_cast<unsigned>(std::atoi(argv[2]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "press_pointer: no display\n");
    return 2;
  }
  int status = 1;
  if (Window window = ulmora_test::find_titled(display, DefaultRootWindow(display), argv[1])) {
    XWindowAttributes shape{};
    XGetWindowAttributes(display, window, &shape);
    XWarpPointer(display, None, window, 0, 0, 0, 0, shape.width / 2, shape.height / 2);
    XSync(display, False);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    status = 0;
  } else {
    std::fprintf(stderr, "press_pointer: no window titled %s\n", argv[1]);
  }
  XCloseDisplay(display);
  return status;
}
