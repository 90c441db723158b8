#include "edevlet/commands.h"

namespace ulmora {

void register_edevlet_commands(Dispatcher& dispatcher) {
  register_edevlet_commands(dispatcher, edevlet::built_in_portal());
}

void register_edevlet_commands(Dispatcher& dispatcher, edevlet::Portal portal, edevlet::HttpClientFactory make_client) {
  // On the worker pool: a slow portal must never hold up the window. The
  // HTTP client is opened and set up there by the first request, not at start.
  auto get = [portal = std::move(portal), make_client = std::move(make_client)](const Args& args) -> Json {
    std::string url = args.text("url");
    std::optional<std::string> session = args.optional_text("session");
    return edevlet::reply_json(edevlet::edevlet_get(portal, url, session, make_client));
  };
  dispatcher.add_async("edevlet_get", std::move(get));
}

}  // namespace ulmora
