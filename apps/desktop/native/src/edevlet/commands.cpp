#include "edevlet/commands.h"

#include <curl/curl.h>

namespace ulmora {

void register_edevlet_commands(Dispatcher& dispatcher) {
  register_edevlet_commands(dispatcher, edevlet::built_in_portal());
}

void register_edevlet_commands(Dispatcher& dispatcher, edevlet::Portal portal) {
  // libcurl's global set-up belongs on the main thread, before any worker
  // makes a request.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // On the worker pool: a slow portal must never hold up the window.
  dispatcher.add_async("edevlet_get", [portal = std::move(portal)](const Args& args) -> Json {
    std::string url = args.text("url");
    std::optional<std::string> session = args.optional_text("session");
    return edevlet::reply_json(edevlet::edevlet_get(portal, url, session));
  });
}

}  // namespace ulmora
