#include "printer/print_target.h"

#include "lib/decode.h"
#include "lib/errors.h"

namespace ulmora::printer {
namespace {

// The one member `key` of a target object, with the failure texts for a
// missing or repeated member.
const Json& single_member(const Json& object, const char* key) {
  switch (count_members(object, key)) {
    case 0:
      throw DecodeError(std::string("missing field `") + key + "`");
    case 1:
      return *find_last_member(object, key);
    default:
      throw DecodeError(std::string("duplicate field `") + key + "`");
  }
}

}  // namespace

PrintTarget deserialize_print_target(const Json& value) {
  // Arrays are refused like every other non-object: the page only ever sends
  // the two object shapes.
  if (!value.is_object()) decode::invalid_type(value, "internally tagged enum PrintTarget");

  const Json& kind = single_member(value, "kind");
  if (!kind.is_string()) decode::invalid_type(kind, "variant identifier");
  const auto& tag = kind.get_ref<const std::string&>();

  if (tag == "system") {
    const Json& name = single_member(value, "name");
    auto text = decode::text(name);
    // Every spooler takes the name as a C string: cut at the NUL, it would
    // name another printer than the one the page chose.
    if (text.find('\0') != std::string::npos) {
      throw DecodeError("invalid value: " + describe_json(name) + ", expected a printer name without NUL");
    }
    return SystemPrinter{std::move(text)};
  }
  if (tag == "network") return NetworkPrinter{decode::text(single_member(value, "host"))};
  throw DecodeError("unknown variant `" + tag + "`, expected `system` or `network`");
}

}  // namespace ulmora::printer
