// Cross-built with mingw-w64 and run under wine: the window's default icon,
// read from icon resource 32512 of the program's own module. Built twice:
// with a small icon of known pixels as that resource (upper half one
// colour, lower half another, the right quarter transparent), and without
// any (ULMORA_NO_ICON).

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/app_context.h"
#include "support/check_report.h"

using ulmora::testing::check;

namespace {

std::string rgba_at(const ulmora::shell::WindowIcon& icon, int x, int y) {
  const std::uint8_t* p = &icon.rgba[(std::size_t(y) * icon.width + x) * 4];
  char text[48];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", p[0], p[1], p[2], p[3]);
  return text;
}

}  // namespace

int main() {
  std::string error;
  auto icon = ulmora::load_default_window_icon(error);
#ifdef ULMORA_NO_ICON
  check("icon: a program without the resource has none, with the system's reason", !icon && !error.empty(),
        icon ? "an icon was loaded" : "no reason given");
#else
  if (!icon) {
    check("icon: loaded from the program's resource", false, error);
    return ulmora::testing::check_failures();
  }
  const int w = GetSystemMetrics(SM_CXICON) > 0 ? GetSystemMetrics(SM_CXICON) : 32;
  const int h = GetSystemMetrics(SM_CYICON) > 0 ? GetSystemMetrics(SM_CYICON) : 32;
  check("icon: at the system's icon size",
        icon->width == w && icon->height == h && icon->rgba.size() == std::size_t(w) * h * 4,
        std::to_string(icon->width) + "x" + std::to_string(icon->height) + ", system " + std::to_string(w) + "x" +
            std::to_string(h));
  const std::string top = rgba_at(*icon, w / 4, h / 4);
  const std::string bottom = rgba_at(*icon, w / 4, h * 3 / 4);
  const std::string clear = rgba_at(*icon, w * 7 / 8, h / 2);
  check("icon: red, green, blue and alpha in that order, top row first",
        top == "200,30,10,255" && bottom == "10,40,220,255", "upper " + top + ", lower " + bottom);
  check("icon: transparent pixels stay transparent", clear.ends_with(",0"), clear);
#endif
  return ulmora::testing::check_failures();
}
