#include "app/commands.h"

#include "app/computer_name.h"

#include "printer/commands.h"

namespace ulmora {

void register_native_commands(Dispatcher& dispatcher) {
  // One line per module: register_<module>_commands(dispatcher);
  register_computer_name_command(dispatcher);
  register_printer_commands(dispatcher);
}

}  // namespace ulmora
