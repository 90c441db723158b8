/*
 * Puts the permission authority in front of every dispatch as the dispatcher's guard; the
 * program's authority is a function-local static, built on first use from the built-in table.
 */
#include "acl/commands.h"

namespace ulmora {

const acl::Authority& program_authority() {
  static const acl::Authority authority(acl::program_table(), acl::program_origins());
  return authority;
}

void register_acl_commands(Dispatcher& dispatcher) { register_acl_commands(dispatcher, program_authority()); }

void register_acl_commands(Dispatcher& dispatcher, const acl::Authority& authority) {
  // The guard keeps references, so the dispatcher and the authority must outlive it.
  dispatcher.set_guard([&dispatcher, &authority](const Invocation& inv) -> std::optional<std::string> {
    if (auto refusal = authority.check(inv)) return refusal;
    if (inv.command.rfind("plugin:", 0) == 0 && !dispatcher.has(inv.command)) {
      // Granted, but not a command of this host's plug-ins.
      std::size_t bar = inv.command.find('|');
      // Example: a granted "plugin:opener|open_url" that nothing registered is answered with
      // "Command open_url not found".
      return "Command " + (bar == std::string::npos ? inv.command : inv.command.substr(bar + 1)) + " not found";
    }
    return std::nullopt;
  });
}

}  // namespace ulmora
