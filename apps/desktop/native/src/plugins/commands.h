#pragma once

#include <functional>
#include <memory>
#include <string>

#include "acl/authority.h"
#include "lib/dispatcher.h"
#include "lib/http.h"
#include "plugins/resources.h"
#include "plugins/system.h"
#include "updater/installer.h"
#include "updater/updater.h"

namespace ulmora {

// Everything the plug-in commands act on; the program's own comes from its
// configuration and the real system, tests put fakes in.
struct PluginServices {
  std::string app_name;
  std::string app_version;
  std::string identifier;
  const acl::Authority* authority = nullptr;
  updater::UpdaterSettings updater;
  updater::UpdaterTarget target;
  updater::UpdateLimits limits;
  std::shared_ptr<HttpClient> http;
  updater::InstallerSystem* installer = nullptr;
  plugins::Opener* opener = nullptr;
  plugins::ProcessControl* process = nullptr;
  plugins::ResourceTable resources;
};

// The program's services: configuration, permission authority, the HTTP client,
// the system's installer, opener and process.
std::shared_ptr<PluginServices> program_plugin_services();

// The shell plug-in commands that the page may call ("plugin:" + family +
// "|" + command): app name, version and identifier, the webview's zoom,
// opening addresses within the scope, revealing a file, restarting, closing
// a resource, and the updater's check and download-and-install.
void register_plugin_commands(Dispatcher& dispatcher);
void register_plugin_commands(Dispatcher& dispatcher, std::shared_ptr<PluginServices> services);

}  // namespace ulmora
