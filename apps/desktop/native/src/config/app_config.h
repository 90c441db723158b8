#pragma once

#include <span>
#include <string_view>

namespace ulmora {

// The program's own pages are served on this scheme and host; it is the
// origin the page runs in and the only one the window may show. WebView2
// serves them over plain http on a loopback name of the program's own, which
// the window answers itself: nothing listens there.
#ifdef _WIN32
inline constexpr std::string_view kAppScheme = "http";
inline constexpr std::string_view kAppHost = "ulmora.localhost";
inline constexpr std::string_view kAppOrigin = "http://ulmora.localhost";
#else
inline constexpr std::string_view kAppScheme = "ulmora";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "ulmora://localhost";
#endif

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  std::string_view url;  // a path inside the embedded front-end
  int width;
  int height;
  int min_width;
  int min_height;
  bool resizable;
  bool decorations;
  bool visible;
  bool focus;
  bool center;
  bool maximized;
  bool fullscreen;
  bool always_on_top;
  bool skip_taskbar;
  bool drag_drop_enabled;
  bool zoom_hotkeys_enabled;
};

struct UpdaterConfig {
  std::span<const std::string_view> endpoints;
  std::string_view pubkey;
};

// The configuration the host starts from, fixed when the program is built
// (generated from config/ulmora.conf.json). Nothing of it is read at run time.
struct AppConfig {
  std::string_view app_name;
  std::string_view app_version;
  std::string_view identifier;  // also the credential store's service name
  std::string_view dev_server_url;
  std::string_view dist_folder;
  std::string_view package_name;
  std::string_view description;
  std::span<const std::string_view> icons;
  std::span<const WindowConfig> windows;
  std::string_view content_security_policy;
  UpdaterConfig updater;

  const WindowConfig* window(std::string_view label) const {
    for (const auto& w : windows) {
      if (w.label == label) return &w;
    }
    return nullptr;
  }
};

const AppConfig& app_config();

}  // namespace ulmora
