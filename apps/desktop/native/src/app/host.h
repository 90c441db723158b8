#pragma once

#include "assets/asset_set.h"
#include "assets/serve.h"
#include "config/app_config.h"
#include "lib/dispatcher.h"

#include <functional>
#include <string>
#include <string_view>

namespace ulmora {

// One answer to a call: the resolved value, or the rejection text as a JSON
// string.
struct Outcome {
  bool ok = false;
  Json value;
};

// The program without its window: the dispatcher with every native command,
// and the embedded front-end. The window shell drives it from the page; tests
// and the command-line harness drive it directly.
class Host {
 public:
  explicit Host(const assets::AssetSet& assets = assets::embedded_assets(), const AppConfig& config = app_config());

  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Dispatcher& dispatcher() { return dispatcher_; }
  WorkerPool& pool() { return pool_; }
  const AppConfig& config() const { return config_; }

  // Dispatches `command` as a call from the main window's own page, with the
  // argument object as JSON text, and waits for its answer. Channel messages
  // go to `on_channel` when given.
  Outcome invoke(const std::string& command, std::string_view args_json, ShellControl* shell = nullptr,
                 Channel::Sink on_channel = nullptr);

  // Answers a request of the main window for `uri` from the embedded files.
  assets::Response serve(std::string_view uri) const;

 private:
  const assets::AssetSet& assets_;
  const AppConfig& config_;
  WorkerPool pool_;
  Dispatcher dispatcher_{pool_};
};

}  // namespace ulmora
