/*
 * Reads typed arguments out of an invocation's JSON object. Every reader reaches stored, which
 * refuses a key sent more than once and otherwise takes its member. optional spreads a compact
 * byte array into a plain array held in spread_, while bytes and bytes_view take it as it is.
 * Decoding failures come back as ArgError naming the key.
 */
#include "invocation.h"

#include <algorithm>

namespace ulmora {

const Json* Args::stored(const std::string& key) const {
  const Json& args = inv_.args;
  if (!args.is_object()) return nullptr;
  // The parser keeps duplicates, so a repeated key is refused here even when both values agree.
  if (count_members(args, key) > 1) throw ArgError(key, "duplicate field `" + key + "`");
  return find_last_member(args, key);
}

const Json* Args::optional(const std::string& key) const {
  const Json* v = stored(key);
  if (v == nullptr || !v->is_binary()) return v;
  // Each call expands again, so reading one byte key twice keeps two copies in spread_.
  return &spread_.emplace_back(expand_byte_array(*v));
}

std::vector<std::uint8_t> Args::bytes(const std::string& key) const {
  const Json* v = stored(key);
  if (v == nullptr) throw ArgError(key, "command " + inv_.command + " missing required key " + key);
  try {
    return decode::bytes(*v);
  } catch (const DecodeError& e) {
    throw ArgError(key, e.what());
  }
}

std::span<const std::uint8_t> Args::bytes_view(const std::string& key, std::vector<std::uint8_t>& decoded) const {
  const Json* v = stored(key);
  // A compact array is borrowed from the arguments; any other value is decoded into `decoded`,
  // which the span then refers to.
  if (v != nullptr && v->is_binary()) return v->get_binary();
  decoded = bytes(key);
  return decoded;
}

const Json& Args::required(const std::string& key) const {
  const Json* v = optional(key);
  if (v == nullptr) throw ArgError(key, "command " + inv_.command + " missing required key " + key);
  return *v;
}

std::optional<std::string> Args::optional_text(const std::string& key) const {
  const Json* v = optional(key);
  try {
    return decode::optional_text(v);
  } catch (const DecodeError& e) {
    throw ArgError(key, e.what());
  }
}

Channel Args::channel(const std::string& key) const {
  return get(key, [&](const Json& v) {
    static constexpr std::string_view prefix = "__CHANNEL__:";
    static constexpr std::size_t max_id = 64;
    if (!v.is_string()) decode::invalid_type(v, "a string");
    const auto& s = v.get_ref<const std::string&>();
    // For example, "__CHANNEL__:abc" yields id "abc", while "__CHANNEL__:" yields an empty id,
    // which the size check below refuses.
    if (s.rfind(prefix, 0) != 0) throw DecodeError("invalid channel value `" + s + "`");
    std::string id = s.substr(prefix.size());
    const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
             c == '_';
    });
    if (id.empty() || id.size() > max_id || !plain) throw DecodeError("invalid channel value `" + s + "`");
    return Channel(inv_.channel_sink, std::move(id));
  });
}

}  // namespace ulmora
