#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ulmora {

// Objects keep their members in the order received, duplicates included, so
// decoders can tell "duplicate field" apart from a plain member.
using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects the reader takes. Nothing this
// program reads comes near it; a text past it is refused rather than built,
// since copying, comparing or printing a value recurses once per level.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct JsonReadOptions {
  std::size_t max_depth = kMaxJsonDepth;
  // Arrays at this depth (1 being the whole text) that are members of an
  // object and hold nothing but integers 0 to 255 are kept as a Json binary
  // value: one byte per element instead of a value each. A command's byte
  // arguments arrive so, megabytes long. 0: none.
  std::size_t byte_arrays_at_depth = 0;
  // With a text that is an array: read only its first `head` elements and
  // stop there, whatever follows. 0: read the whole text.
  std::size_t head = 0;
};

struct JsonParseResult {
  std::optional<Json> value;
  std::string error;  // set when value is empty
  // When the text failed after a top-level array had begun: that array with
  // the elements read before the failure (the last one may be cut short).
  Json partial;
};

// Parses one JSON text. Unlike the library's own parser, a member that
// appears twice in an object is kept twice instead of overwriting the first.
// An escaped UTF-16 surrogate without its other half (a text cut in the
// middle of an emoji, as JSON.stringify writes it) reads as U+FFFD. Never
// throws; any text, however large or malformed, is an answer or an error.
JsonParseResult parse_json(std::string_view text, const JsonReadOptions& options = {});

// The reader's description of a value met where another was expected, in the
// wording the page's error texts use: "unit value", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"x\"", "sequence", "map".
// A byte array read compactly is a sequence too.
std::string describe_json(const Json& value);

// Number of members named `key` in an object (0 for non-objects).
std::size_t count_members(const Json& object, std::string_view key);

// The last member named `key`, or nullptr.
const Json* find_last_member(const Json& object, std::string_view key);

// A byte array read compactly, as the plain array of integers it was sent as.
Json expand_byte_array(const Json& binary);

}  // namespace ulmora
