/*
 * Runs a command as if called from the main window's own page and turns the responder's answer
 * into a blocking result; also serves embedded files.
 */
#include "app/host.h"

#include "app/commands.h"

#include <future>

namespace ulmora {

Host::Host(const assets::AssetSet& assets, const AppConfig& config) : assets_(assets), config_(config) {
  register_native_commands(dispatcher_);
}

Outcome Host::invoke(const std::string& command, std::string_view args_json, ShellControl* shell,
                     Channel::Sink on_channel) {
  // The promise is shared so the responder, which may run on a worker, keeps it alive until it is
  // fulfilled.
  auto answer = std::make_shared<std::promise<Outcome>>();
  auto future = answer->get_future();
  Invocation inv;
  inv.command = command;
  // Fixed window and app origin make the ACL treat every such call as local.
  inv.window = "main";
  inv.origin = std::string(kAppOrigin);
  inv.shell = shell;
  inv.channel_sink = std::move(on_channel);
  inv.responder = Responder([answer](bool ok, Json value) { answer->set_value(Outcome{ok, std::move(value)}); });
  dispatcher_.dispatch_text(std::move(inv), args_json);
  // Blocks the caller until the command answers.
  return future.get();
}

assets::Response Host::serve(std::string_view uri) const {
  return assets::serve(assets_, uri, {config_.content_security_policy, kAppOrigin});
}

}  // namespace ulmora
