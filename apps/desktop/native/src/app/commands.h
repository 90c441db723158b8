#pragma once

#include "lib/dispatcher.h"

namespace ulmora {

// Registers every native command of the program with the dispatcher.
void register_native_commands(Dispatcher& dispatcher);

}  // namespace ulmora
