/*
 * Chooses the computer's name from the environment variable or the host name, and exposes it as a
 * command that takes no arguments.
 */
#include "app/computer_name.h"

#include "lib/utf8_lossy.h"

namespace ulmora {

std::string computer_name_from(std::optional<std::string_view> computername, std::optional<std::string> host_name) {
  // A set variable wins even when it is invalid, giving "" rather than falling back to the host
  // name.
  if (computername) return is_valid_utf8(*computername) ? std::string(*computername) : std::string();
  if (host_name && is_valid_utf8(*host_name)) return std::move(*host_name);
  return {};
}

void register_computer_name_command(Dispatcher& dispatcher) {
  dispatcher.add_sync("computer_name", [](const Args&) -> Json { return computer_name(); });
}

}  // namespace ulmora
