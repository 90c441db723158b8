#pragma once

#include <string>
#include <vector>

namespace ulmora {

// The arguments this process was started with, its own name first, as the
// system keeps them (/proc/self/cmdline on Linux, the process's command line
// on Windows): a restart and an installer's "start again" pass them on
// unchanged. Empty when they cannot be read.
std::vector<std::string> own_command_line();

}  // namespace ulmora
