#include "secure/commands.h"

#include "secure/chunked_secret.h"

namespace ulmora {

void register_secure_commands(Dispatcher& dispatcher) {
  register_secure_commands(dispatcher, secure::system_credential_store());
}

void register_secure_commands(Dispatcher& dispatcher, std::shared_ptr<secure::CredentialStore> store) {
  // Each runs on the main thread, one call at a time, so two operations on
  // one key never interleave within the program.
  dispatcher.add_sync("secure_get", [store](const Args& args) -> Json {
    auto value = secure::secure_get(*store, args.text("key"));
    if (!value) return nullptr;
    Json answer = std::move(*value);
    return answer;
  });
  dispatcher.add_sync("secure_set", [store](const Args& args) -> Json {
    std::string key = args.text("key");
    struct Scrubbed {
      std::string text;
      ~Scrubbed() { secure::wipe(text); }
    } value{args.text("value")};
    secure::secure_set(*store, key, value.text);
    return nullptr;
  });
  dispatcher.add_sync("secure_delete", [store](const Args& args) -> Json {
    secure::secure_delete(*store, args.text("key"));
    return nullptr;
  });
}

}  // namespace ulmora
