/*
 * Registers each module's native commands with one dispatcher. The ACL step adds no commands: it
 * installs the guard that checks every "plugin:" call against the table and the dispatcher's
 * registered names.
 */
#include "app/commands.h"

#include "app/computer_name.h"

#include "acl/commands.h"
#include "downloads/commands.h"
#include "edevlet/commands.h"
#include "plugins/commands.h"
#include "printer/commands.h"
#include "secure/commands.h"

namespace ulmora {

void register_native_commands(Dispatcher& dispatcher) {
  // One line per module: register_<module>_commands(dispatcher);
  register_computer_name_command(dispatcher);
  register_printer_commands(dispatcher);
  register_secure_commands(dispatcher);
  register_downloads_commands(dispatcher);
  register_edevlet_commands(dispatcher);
  register_plugin_commands(dispatcher);
  register_acl_commands(dispatcher);
}

}  // namespace ulmora
