#pragma once

#include "errors.h"
#include "json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulmora::decode {

// "invalid type: {found}, expected {expected}"
[[noreturn]] void invalid_type(const Json& found, std::string_view expected);

std::string text(const Json& v);                          // expected "a string"
std::optional<std::string> optional_text(const Json* v);  // missing or null -> nullopt
std::uint8_t byte(const Json& v);                         // expected u8
std::vector<std::uint8_t> bytes(const Json& v);           // a sequence of u8 (or one read compactly)
std::uint32_t u32(const Json& v);
double number(const Json& v);  // expected f64
bool boolean(const Json& v);   // expected a boolean

}  // namespace ulmora::decode
