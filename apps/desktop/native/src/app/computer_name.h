#pragma once

#include "lib/dispatcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace ulmora {

// The name the page gives this computer in the phone print queue: the
// COMPUTERNAME variable unchanged (no trimming), "" when it is set but not
// valid Unicode. Where the variable is not set at all (usual outside
// Windows), the host name stands in, so the computer still has a name.
std::string computer_name_from(std::optional<std::string_view> computername, std::optional<std::string> host_name);

// The same, read from this process's environment at each call.
std::string computer_name();

// `computer_name` {} → text; never rejects and ignores any arguments.
void register_computer_name_command(Dispatcher& dispatcher);

}  // namespace ulmora
