#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ulmora {

// Objects keep their members in the order received, duplicates included, so
// decoders can tell "duplicate field" apart from a plain member.
using Json = nlohmann::ordered_json;

struct JsonParseResult {
  std::optional<Json> value;
  std::string error;  // set when value is empty
};

// Parses one JSON text. Unlike the library's own parser, a member that
// appears twice in an object is kept twice instead of overwriting the first.
JsonParseResult parse_json(std::string_view text);

// The reader's description of a value met where another was expected, in the
// wording the page's error texts use: "unit value", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe_json(const Json& value);

// Number of members named `key` in an object (0 for non-objects).
std::size_t count_members(const Json& object, std::string_view key);

// The last member named `key`, or nullptr.
const Json* find_last_member(const Json& object, std::string_view key);

}  // namespace ulmora
