// A helper of the desktop suites under Xvfb: types codes into the top-level
// window with the given title as a barcode scanner does, through the X
// server's own input (XTest): each code's keys one after the other, <key ms>
// apart, then Return, and <gap ms> later the next code. The window is given
// the keyboard focus first; the page decides where in it the keys go.
//
//   type_keys <title> <key ms> <gap ms> <code>...
//
// A code may hold what the keyboard types without a modifier (digits,
// lower-case letters, '-'). Ends with status 1 when no window of that title
// is shown, 2 when it is called wrongly or a key is not on the keyboard.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "x_window.h"

namespace {

// The key that types `keysym` unshifted, or 0.
KeyCode plain_key(Display* display, KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  return code && XkbKeycodeToKeysym(display, code, 0, 0) == keysym ? code : 0;
}

KeySym keysym_of(char c) {
  if (c == '-') return XK_minus;
  const char name[2] = {c, '\0'};
  return XStringToKeysym(name);
}

void press(Display* display, KeyCode key) {
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: type_keys <title> <key ms> <gap ms> <code>...\n");
    return 2;
  }
  const std::chrono::milliseconds key_pace(std::atoi(argv[2]));
  const std::chrono::milliseconds gap(std::atoi(argv[3]));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "type_keys: no display\n");
    return 2;
  }
  // Every key is looked up before the first is typed, so a code is never typed in part.
  std::vector<std::vector<KeyCode>> codes;
  for (int i = 4; i < argc; ++i) {
    std::vector<KeyCode>& keys = codes.emplace_back();
    for (const char c : std::string(argv[i])) {
      const KeyCode key = plain_key(display, keysym_of(c));
      if (!key) {
        std::fprintf(stderr, "type_keys: no key types '%c'\n", c);
        XCloseDisplay(display);
        return 2;
      }
      keys.push_back(key);
    }
  }
  const KeyCode enter = plain_key(display, XK_Return);
  const Window window = ulmora_test::find_titled(display, DefaultRootWindow(display), argv[1]);
  if (!window || !enter) {
    std::fprintf(stderr, window ? "type_keys: no Return key\n" : "type_keys: no window titled %s\n", argv[1]);
    XCloseDisplay(display);
    return window ? 2 : 1;
  }
  // Without a window manager nothing gives the window the focus; the pointer is kept over it as well.
  XWindowAttributes shape{};
  XGetWindowAttributes(display, window, &shape);
  XWarpPointer(display, None, window, 0, 0, 0, 0, shape.width / 2, shape.height / 2);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(gap);
    for (const KeyCode key : codes[i]) {
      press(display, key);
      std::this_thread::sleep_for(key_pace);
    }
    press(display, enter);
  }
  XCloseDisplay(display);
  return 0;
}
