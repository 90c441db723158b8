/*
 * Turns JSON argument values into typed values, or throws DecodeError: "invalid type" for a wrong
 * JSON kind, "invalid value" for a number out of range. byte and u32 share one range check. bytes
 * accepts a binary value or an array whose items each go through byte, and optional_text maps a
 * missing or null value to nullopt.
 */
#include "decode.h"

#include <limits>

namespace ulmora::decode {

void invalid_type(const Json& found, std::string_view expected) {
  throw DecodeError("invalid type: " + describe_json(found) + ", expected " + std::string(expected));
}

std::string text(const Json& v) {
  if (!v.is_string()) invalid_type(v, "a string");
  return v.get<std::string>();
}

std::optional<std::string> optional_text(const Json* v) {
  if (v == nullptr || v->is_null()) return std::nullopt;
  return text(*v);
}

namespace {
template <typename T>
T unsigned_integer(const Json& v, std::string_view name) {
  // Range check for u8, for example: 255 passes, while 256 gives "invalid value: ..., expected
  // u8".
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    if (n > std::numeric_limits<T>::max()) {
      throw DecodeError("invalid value: " + describe_json(v) + ", expected " + std::string(name));
    }
    return static_cast<T>(n);
  }
  if (v.is_number_integer()) {
    // Only negative values land here: the parser stores non-negative
    // integers as unsigned.
    throw DecodeError("invalid value: " + describe_json(v) + ", expected " + std::string(name));
  }
  // Floats, strings and the other kinds end here. invalid_type never returns, so no value is
  // needed after it.
  invalid_type(v, name);
}
}  // namespace

std::uint8_t byte(const Json& v) { return unsigned_integer<std::uint8_t>(v, "u8"); }
std::uint32_t u32(const Json& v) { return unsigned_integer<std::uint32_t>(v, "u32"); }

std::vector<std::uint8_t> bytes(const Json& v) {
  // Read compactly: every element is a byte already.
  if (v.is_binary()) return v.get_binary();
  if (!v.is_array()) invalid_type(v, "a sequence");
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  // The first item that is not a number in 0..255 stops the whole read with that item's error.
  for (const auto& item : v) out.push_back(byte(item));
  return out;
}

double number(const Json& v) {
  // Any JSON number, integer or fractional, is accepted and read as double.
  if (!v.is_number()) invalid_type(v, "f64");
  return v.get<double>();
}

bool boolean(const Json& v) {
  if (!v.is_boolean()) invalid_type(v, "a boolean");
  return v.get<bool>();
}

}  // namespace ulmora::decode
