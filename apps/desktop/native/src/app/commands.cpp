#include "app/commands.h"

namespace ulmora {

void register_native_commands(Dispatcher& dispatcher) {
  // One line per module: register_<module>_commands(dispatcher);
  (void)dispatcher;
}

}  // namespace ulmora
