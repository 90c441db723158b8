#include <windows.h>

#include "app/app_context.h"
#include "lib/text_windows.h"

namespace ulmora {
namespace {

// The icon resource of the program's own module that the window shows.
constexpr WORD kIconResource = 32512;

std::string last_error() {
  DWORD code = GetLastError();
  std::string text = win::system_message(code);
  return text.empty() ? "error " + std::to_string(code) : text;
}

// A bitmap's pixels as 32-bit BGRA rows, top row first.
bool read_pixels(HDC dc, HBITMAP bitmap, int width, int height, std::vector<std::uint8_t>& out) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  out.assign(std::size_t(width) * height * 4, 0);
  return GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS) == height;
}

}  // namespace

std::optional<shell::WindowIcon> load_default_window_icon(std::string& error) {
  int width = GetSystemMetrics(SM_CXICON);
  int height = GetSystemMetrics(SM_CYICON);
  if (width <= 0) width = 32;
  if (height <= 0) height = 32;

  auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                            width, height, LR_DEFAULTCOLOR));
  if (icon == nullptr) {
    error = last_error();
    return std::nullopt;
  }
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) {
    error = last_error();
    DestroyIcon(icon);
    return std::nullopt;
  }

  HDC dc = GetDC(nullptr);
  std::vector<std::uint8_t> colour;
  std::vector<std::uint8_t> mask;
  bool ok = dc != nullptr;
  if (ok && parts.hbmColor != nullptr) {
    ok = read_pixels(dc, parts.hbmColor, width, height, colour) && read_pixels(dc, parts.hbmMask, width, height, mask);
  } else if (ok) {
    // A monochrome icon: one mask bitmap twice as tall, the AND half above
    // the XOR half.
    std::vector<std::uint8_t> both;
    ok = read_pixels(dc, parts.hbmMask, width, height * 2, both);
    if (ok) {
      const std::size_t half = std::size_t(width) * height * 4;
      mask.assign(both.begin(), both.begin() + half);
      colour.assign(both.begin() + half, both.end());
    }
  }
  if (!ok) error = last_error();
  if (dc != nullptr) ReleaseDC(nullptr, dc);
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  DestroyIcon(icon);
  if (!ok) {
    if (error.empty()) error = "the icon's bitmaps could not be read";
    return std::nullopt;
  }

  // An image with an alpha channel carries its own; an older one without
  // (every alpha 0) takes its transparency from the mask, whose set pixels
  // are the transparent ones.
  bool has_alpha = false;
  for (std::size_t i = 3; i < colour.size() && !has_alpha; i += 4) has_alpha = colour[i] != 0;
  shell::WindowIcon out;
  out.width = width;
  out.height = height;
  out.rgba.resize(colour.size());
  for (std::size_t i = 0; i < colour.size(); i += 4) {
    out.rgba[i] = colour[i + 2];
    out.rgba[i + 1] = colour[i + 1];
    out.rgba[i + 2] = colour[i];
    out.rgba[i + 3] = has_alpha ? colour[i + 3] : (mask[i] != 0 ? 0 : 255);
  }
  return out;
}

}  // namespace ulmora
