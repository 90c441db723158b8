#pragma once

#include "lib/json.h"

#include <string>
#include <variant>

namespace ulmora::printer {

// A printer the spooler knows by name.
struct SystemPrinter {
  std::string name;
  bool operator==(const SystemPrinter&) const = default;
};

// A label printer that takes raw printer language on TCP port 9100.
struct NetworkPrinter {
  std::string host;
  bool operator==(const NetworkPrinter&) const = default;
};

// Where a label goes: {"kind":"system","name":…} or {"kind":"network","host":…}.
using PrintTarget = std::variant<SystemPrinter, NetworkPrinter>;

// Decodes the `target` argument. Throws DecodeError with the reader's wording
// ("missing field `kind`", "unknown variant `System`, expected `system` or
// `network`", …); the texts are kept exactly as given, never trimmed. A
// system printer's name that holds NUL is refused ("invalid value: …").
PrintTarget deserialize_print_target(const Json& value);

}  // namespace ulmora::printer
