/*
 * Builds the services the plug-in commands act on and registers each "plugin:" command on the
 * dispatcher as a lambda that shares one PluginServices instance. Quick answers (app identity,
 * zoom, opening a URL, restart, closing a resource) are added as sync commands; revealing files,
 * checking for an update and installing it are added as async ones. The update check stores the
 * update it finds in the resource table and returns its id. download_and_install looks that id up,
 * so a page must run check before it can install.
 */
#include "plugins/commands.h"

#include <cmath>

#include "acl/commands.h"
#include "config/app_config.h"

namespace ulmora {
namespace {

// Decodes the "paths" argument: a value that is not an array goes to decode::invalid_type, and
// each element is decoded as text in order, with duplicates kept.
std::vector<std::string> decode_paths(const Json& v) {
  if (!v.is_array()) decode::invalid_type(v, "a sequence");
  std::vector<std::string> out;
  for (const auto& item : v) out.push_back(decode::text(item));
  return out;
}

std::string resource_invalid(std::uint32_t rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

}  // namespace

// Each configuration field is copied into an owned std::string. The authority, installer, opener
// and process are pointers to program-wide objects that these services do not own.
std::shared_ptr<PluginServices> program_plugin_services() {
  const AppConfig& config = app_config();
  auto s = std::make_shared<PluginServices>();
  s->app_name = std::string(config.app_name);
  s->app_version = std::string(config.app_version);
  s->identifier = std::string(config.identifier);
  s->authority = &program_authority();
  for (auto endpoint : config.updater.endpoints) s->updater.endpoints.emplace_back(endpoint);
  s->updater.pubkey = std::string(config.updater.pubkey);
  s->target = updater::current_target();
  s->http = make_http_client();
  s->installer = &updater::system_installer();
  s->opener = &plugins::system_opener();
  s->process = &plugins::system_process();
  return s;
}

// This form uses the program's real services; the two-argument overload lets a caller pass its
// own.
void register_plugin_commands(Dispatcher& dispatcher) {
  register_plugin_commands(dispatcher, program_plugin_services());
}

void register_plugin_commands(Dispatcher& d, std::shared_ptr<PluginServices> s) {
  // app: the configuration's identity.
  d.add_sync("plugin:app|version", [s](const Args&) -> Json { return s->app_version; });
  d.add_sync("plugin:app|name", [s](const Args&) -> Json { return s->app_name; });
  d.add_sync("plugin:app|identifier", [s](const Args&) -> Json { return s->identifier; });

  d.add_sync("plugin:webview|set_webview_zoom", [s](const Args& a) -> Json {
    std::string label = a.text("label");
    double value = a.get("value", decode::number);
    // Only the calling window's view can be zoomed: a label naming any other window is refused as
    // not found, just as a window with no shell control is.
    if (label != a.invocation().window) throw CommandError("webview `" + label + "` not found");
    // The view takes only a positive, finite factor.
    if (!std::isfinite(value) || value <= 0) throw CommandError("invalid zoom factor " + std::to_string(value));
    // The calling window's own control; the shell carries it out on the
    // main thread.
    ShellControl* shell = a.invocation().shell;
    if (shell == nullptr) throw CommandError("webview `" + label + "` not found");
    shell->set_zoom(value);
    return nullptr;
  });

  d.add_sync("plugin:opener|open_url", [s](const Args& a) -> Json {
    std::string url = a.text("url");
    std::optional<std::string> with = a.optional_text("with");
    // The scopes are looked up for this invocation, so each caller is judged by its own
    // permissions; `with` is passed on whether or not the page gave one.
    if (!acl::Authority::url_allowed(s->authority->scopes_for(a.invocation()), url, with)) {
      throw CommandError("Not allowed to open url " + url);
    }
    s->opener->open_url(url);
    return nullptr;
  });

  // The file manager's answer over the bus may take a moment.
  d.add_async("plugin:opener|reveal_item_in_dir", [s](const Args& a) -> Json {
    s->opener->reveal(a.get("paths", decode_paths));
    return nullptr;
  });

  d.add_sync("plugin:process|restart", [s](const Args&) -> Json {
    s->process->restart();
    return nullptr;
  });

  d.add_sync("plugin:resources|close", [s](const Args& a) -> Json {
    std::uint32_t rid = a.get("rid", decode::u32);
    if (!s->resources.close(rid)) throw CommandError(resource_invalid(rid));
    return nullptr;
  });

  // Each updater command builds a fresh Updater from the shared settings, target, HTTP client and
  // limits; the HTTP client is dereferenced, so it must be set.
  auto make_updater = [s] { return updater::Updater(s->updater, s->app_version, s->target, *s->http, s->limits); };

  d.add_async("plugin:updater|check", [s, make_updater](const Args&) -> Json {
    auto update = make_updater().check();
    if (!update) return nullptr;
    // The update moves into shared ownership so that the resource table keeps it between this call
    // and download_and_install. The page gets the update's data along with the rid that names it.
    // A check that finds nothing returns null and adds no resource.
    auto held = std::make_shared<updater::Update>(std::move(*update));
    std::uint32_t rid = s->resources.add(held);
    return held->to_page(rid);
  });

  d.add_async("plugin:updater|download_and_install", [s, make_updater](const Args& a) -> Json {
    Channel events = a.channel("onEvent");
    std::uint32_t rid = a.get("rid", decode::u32);
    bool restart = true;  // the page relies on the program coming back
    // A missing or null flag keeps the default of true; a non-boolean value is reported as an
    // argument error that names restartAfterInstall.
    if (const Json* v = a.optional("restartAfterInstall"); v != nullptr && !v->is_null()) {
      try {
        restart = decode::boolean(*v);
      } catch (const DecodeError& e) {
        throw ArgError("restartAfterInstall", e.what());
      }
    }
    auto update = s->resources.get<updater::Update>(rid);
    if (!update) throw CommandError(resource_invalid(rid));
    updater::Updater u = make_updater();
    // Each progress event from download is sent on the page's onEvent channel as it arrives, and
    // the verified result is then handed to install before the process exits.
    std::string verified = u.download(*update, [&events](Json event) { events.send(std::move(event)); });
    u.install(verified, *s->installer, restart);
    // The installer replaces the program and starts it again; nothing of
    // this process may stand in its way.
    s->process->exit(0);
    return nullptr;
  });
}

}  // namespace ulmora
