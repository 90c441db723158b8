/*
 * Decodes the embedded PNG through a GdkPixbuf loader, then adds an alpha channel so each pixel is
 * four bytes. It copies the rows into the icon without the row padding.
 */
#include "app/app_context.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace ulmora {

std::string_view window_icon_png();  // generated from icons/128x128.png

std::optional<shell::WindowIcon> load_default_window_icon(std::string& error) {
  std::string_view png = window_icon_png();
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GError* failure = nullptr;
  if (!loader) {
    error = "no PNG loader";
    return std::nullopt;
  }
  // Close runs only after a successful write; on failure the loader is closed on the error path
  // below.
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), &failure) &&
            gdk_pixbuf_loader_close(loader, &failure);
  GdkPixbuf* decoded = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!decoded) {
    error = failure ? failure->message : "the icon did not decode";
    if (failure) g_error_free(failure);
    if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return std::nullopt;
  }
  // FALSE means no colour is made transparent; the result is a new pixbuf with four channels.
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
  shell::WindowIcon icon;
  icon.width = gdk_pixbuf_get_width(rgba);
  icon.height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  icon.rgba.reserve(std::size_t(icon.width) * icon.height * 4);
  // The row stride may exceed width × 4, so only width × 4 bytes are copied per row: a 128-pixel
  // row copies 512 bytes.
  for (int y = 0; y < icon.height; ++y) {
    icon.rgba.insert(icon.rgba.end(), pixels + std::size_t(y) * stride,
                     pixels + std::size_t(y) * stride + icon.width * 4);
  }
  g_object_unref(rgba);
  // The decoded pixbuf belongs to the loader, so only the loader and the alpha copy are released.
  g_object_unref(loader);
  return icon;
}

}  // namespace ulmora
