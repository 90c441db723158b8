/*
 * Reads COMPUTERNAME and the host name for the shared rule in computer_name_from.
 */
#include "app/computer_name.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace ulmora {

std::string computer_name() {
  std::optional<std::string_view> variable;
  if (const char* value = std::getenv("COMPUTERNAME")) variable = value;
  std::optional<std::string> host;
  char buffer[HOST_NAME_MAX + 1] = {};
  // The buffer is zero-filled and one byte larger than the size passed, so a truncated name still
  // ends in a NUL.
  if (gethostname(buffer, sizeof buffer - 1) == 0) host = std::string(buffer);
  return computer_name_from(variable, std::move(host));
}

}  // namespace ulmora
