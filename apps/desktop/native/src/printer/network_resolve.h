#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "printer/network.h"

namespace ulmora::printer {

// The resolver behind both platforms' connectors: POSIX sockets and Winsock
// name the same calls. On Windows, Winsock must be started before this runs.
std::optional<std::vector<Endpoint>> resolve_endpoints(const std::string& host, std::uint16_t port);

}  // namespace ulmora::printer
