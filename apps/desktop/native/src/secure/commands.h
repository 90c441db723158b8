#pragma once

#include "lib/dispatcher.h"
#include "secure/credential_store.h"

#include <memory>

namespace ulmora {

// `secure_get`, `secure_set` and `secure_delete` over the system's
// credential store.
void register_secure_commands(Dispatcher& dispatcher);

// The same commands over a given store (tests pass an in-memory one).
void register_secure_commands(Dispatcher& dispatcher, std::shared_ptr<secure::CredentialStore> store);

}  // namespace ulmora
