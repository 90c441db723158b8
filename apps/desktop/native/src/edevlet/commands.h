#pragma once

#include "edevlet/bridge.h"
#include "lib/dispatcher.h"

namespace ulmora {

// `edevlet_get` to the portal this program was built for.
void register_edevlet_commands(Dispatcher& dispatcher);

// The same command to another portal (tests reach a stand-in on loopback),
// through the clients that `make_client` makes (tests pass a fake).
void register_edevlet_commands(Dispatcher& dispatcher, edevlet::Portal portal,
                               edevlet::HttpClientFactory make_client = make_http_client);

}  // namespace ulmora
