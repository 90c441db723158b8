/*
 * Gathers the configuration, the embedded assets, the package fields and the default icon into an
 * AppContext. The context keeps pointers to the configuration and to `assets`, so both must
 * outlive it.
 */
#include "app/app_context.h"

#include <cstdio>

namespace ulmora {

AppContext build_app_context(const assets::AssetSet& assets) {
  const AppConfig& config = app_config();
  AppContext context;
  context.config = &config;
  context.assets = &assets;
  context.package = {config.app_name, config.app_version, config.description, config.package_name};
  std::string error;
  context.icon = load_default_window_icon(error);
  // An icon failure only warns; the context is still returned.
  if (!context.icon) {
    std::fprintf(stderr, "failed to load the default window icon from the application icon resource: %s\n",
                 error.c_str());
  }
  return context;
}

}  // namespace ulmora
