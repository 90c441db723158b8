#include "invocation.h"

#include <charconv>

namespace ulmora {

const Json* Args::stored(const std::string& key) const {
  const Json& args = inv_.args;
  if (!args.is_object()) return nullptr;
  if (count_members(args, key) > 1) throw ArgError(key, "duplicate field `" + key + "`");
  return find_last_member(args, key);
}

const Json* Args::optional(const std::string& key) const {
  const Json* v = stored(key);
  if (v == nullptr || !v->is_binary()) return v;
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
    if (!v.is_string()) decode::invalid_type(v, "a string");
    const auto& s = v.get_ref<const std::string&>();
    std::uint32_t id = 0;
    if (s.rfind(prefix, 0) != 0) throw DecodeError("invalid channel value `" + s + "`");
    auto [end, ec] = std::from_chars(s.data() + prefix.size(), s.data() + s.size(), id);
    if (ec != std::errc() || end != s.data() + s.size()) throw DecodeError("invalid channel value `" + s + "`");
    return Channel(inv_.channel_sink, id);
  });
}

}  // namespace ulmora
