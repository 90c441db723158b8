#pragma once

#include "assets/asset_set.h"
#include "config/app_config.h"
#include "shell/window_shell.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulmora {

struct PackageInfo {
  std::string_view name;
  std::string_view version;
  std::string_view description;
  std::string_view package_name;
};

// What the window shell starts from: the configuration, the embedded
// front-end, the package information and the default window icon.
struct AppContext {
  const AppConfig* config = nullptr;
  const assets::AssetSet* assets = nullptr;
  PackageInfo package;
  std::optional<shell::WindowIcon> icon;
};

// Builds the context. A missing or unreadable icon leaves the window without
// one (with a warning on the error output); nothing else can fail.
AppContext build_app_context(const assets::AssetSet& assets);

// The program's icon as RGBA pixels, or none with the reason in `error`.
std::optional<shell::WindowIcon> load_default_window_icon(std::string& error);

}  // namespace ulmora
