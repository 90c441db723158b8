#include "json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ulmora {
namespace {

constexpr std::string_view kTooDeep = "recursion limit exceeded: arrays and objects nested too deeply";

// SAX builder that appends object members instead of assigning them, so
// duplicated keys survive parsing.
//
// Members of an open object are gathered in a vector of their own and moved
// into the object when it closes: an ordered object is a vector of pairs with
// a const key, which a growing vector copies rather than moves, and a copy of
// a member copies all that is nested in it. Values nested in an open
// container are reached through `Frame::node`, which stays valid because a
// container only grows once its open child has closed.
class KeepDuplicatesBuilder : public nlohmann::json_sax<Json> {
 public:
  KeepDuplicatesBuilder(Json& root, const JsonReadOptions& options) : root_(root), options_(options) {}

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool v) override { return put(Json(v)); }
  bool number_integer(number_integer_t v) override { return put(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    if (!frames_.empty() && frames_.back().bytes && v <= 255) {
      if (stop_here()) return false;
      frames_.back().byte_values.push_back(static_cast<std::uint8_t>(v));
      return true;
    }
    return put(Json(v));
  }
  bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
  bool string(string_t& v) override { return put(Json(std::move(v))); }
  bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& k) override {
    pending_key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = ex.what();
    return false;
  }

  const std::string& error() const { return error_; }
  bool stopped() const { return stopped_; }

 private:
  struct Frame {
    Json* node;  // the array itself, or the place the object goes when it closes
    bool object;
    std::vector<std::pair<std::string, Json>> members;
    // An array of bytes so far, kept one byte per element.
    bool bytes = false;
    std::vector<std::uint8_t> byte_values;
  };

  // Reading only the head of a top-level array: a value that would become
  // its next element ends the reading.
  bool stop_here() {
    if (options_.head == 0 || frames_.size() != 1 || frames_.front().object) return false;
    if (frames_.front().node->size() < options_.head) return false;
    stopped_ = true;
    return true;
  }

  // A byte array after all: the values it held become plain elements.
  static void spread(Frame& frame) {
    if (!frame.bytes) return;
    frame.bytes = false;
    auto& elements = frame.node->get_ref<Json::array_t&>();
    elements.reserve(frame.byte_values.size() + 1);
    for (std::uint8_t b : frame.byte_values) elements.emplace_back(static_cast<std::uint64_t>(b));
    frame.byte_values = {};
  }

  Json* insert(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& parent = frames_.back();
    if (parent.object) {
      parent.members.emplace_back(std::move(pending_key_), std::move(v));
      return &parent.members.back().second;
    }
    spread(parent);
    parent.node->push_back(std::move(v));
    return &parent.node->back();
  }

  bool put(Json&& v) {
    if (stop_here()) return false;
    insert(std::move(v));
    return true;
  }

  bool open(bool object) {
    if (stop_here()) return false;
    if (frames_.size() >= options_.max_depth) {
      error_ = kTooDeep;
      return false;
    }
    const bool in_object = !frames_.empty() && frames_.back().object;
    Json* node = insert(object ? Json(nullptr) : Json::array());
    Frame frame{node, object, {}, false, {}};
    frame.bytes = !object && in_object && frames_.size() + 1 == options_.byte_arrays_at_depth;
    frames_.push_back(std::move(frame));
    return true;
  }

  bool close() {
    Frame& frame = frames_.back();
    if (frame.object) {
      Json object = Json::object();
      auto& members = object.get_ref<Json::object_t&>();
      members.reserve(frame.members.size());
      for (auto& [k, v] : frame.members) members.emplace_back(std::move(k), std::move(v));
      *frame.node = std::move(object);
    } else if (frame.bytes && !frame.byte_values.empty()) {
      *frame.node = Json::binary(std::move(frame.byte_values));
    }
    frames_.pop_back();
    return true;
  }

  Json& root_;
  const JsonReadOptions& options_;
  std::vector<Frame> frames_;
  std::string pending_key_;
  std::string error_;
  bool stopped_ = false;
};

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The code unit of the escape "\uXXXX" at `at`, or -1.
long escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    if (!is_hex(text[i])) return -1;
  }
  return std::stol(std::string(text.substr(at + 2, 4)), nullptr, 16);
}

// The text with every escaped surrogate that lacks its other half written as
// "\ufffd", or nothing when it has none. Escapes are found by walking them in
// order, so an escaped backslash followed by "u" is left alone.
std::optional<std::string> mend_lone_surrogates(std::string_view text) {
  std::optional<std::string> mended;
  std::size_t copied = 0;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    long unit = escaped_unit(text, at);
    if (unit < 0xD800 || unit > 0xDFFF) {
      at += unit < 0 ? 2 : 6;
      continue;
    }
    if (unit <= 0xDBFF) {
      long low = escaped_unit(text, at + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        at += 12;
        continue;
      }
    }
    if (!mended) mended.emplace();
    mended->append(text.substr(copied, at - copied));
    mended->append("\\ufffd");
    at += 6;
    copied = at;
  }
  if (mended) mended->append(text.substr(copied));
  return mended;
}

std::string strip_library_prefix(std::string message) {
  // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
  if (!message.empty() && message.front() == '[') {
    auto end = message.find("] ");
    if (end != std::string::npos) message.erase(0, end + 2);
  }
  return message;
}

std::string format_float(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, end);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

JsonParseResult read(std::string_view text, const JsonReadOptions& options) {
  JsonParseResult result;
  Json root;
  KeepDuplicatesBuilder builder(root, options);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
  } catch (const std::exception& e) {
    // Only memory running out can land here; it is an answer like any other.
    result.error = e.what();
    return result;
  }
  if (ok || builder.stopped()) {
    result.value = std::move(root);
  } else {
    result.error = strip_library_prefix(builder.error());
    if (result.error.empty()) result.error = "the text could not be read";
    if (root.is_array()) result.partial = std::move(root);
  }
  return result;
}

}  // namespace

JsonParseResult parse_json(std::string_view text, const JsonReadOptions& options) {
  JsonParseResult result = read(text, options);
  if (result.value) return result;
  // Mending is done only for a text that failed, so a well-formed one is
  // never copied.
  if (auto mended = mend_lone_surrogates(text)) {
    JsonParseResult again = read(*mended, options);
    if (again.value || !again.partial.is_null()) return again;
  }
  return result;
}

std::string describe_json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "unit value";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + format_float(value.get<double>()) + "`";
    case Json::value_t::string:
      return "string " + Json(value.get<std::string>()).dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::binary:
      return "sequence";
    case Json::value_t::discarded:
      break;
  }
  return "unknown value";
}

std::size_t count_members(const Json& object, std::string_view key) {
  if (!object.is_object()) return 0;
  std::size_t n = 0;
  for (const auto& [k, v] : object.get_ref<const Json::object_t&>()) {
    if (k == key) ++n;
  }
  return n;
}

const Json* find_last_member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const Json* found = nullptr;
  for (const auto& [k, v] : object.get_ref<const Json::object_t&>()) {
    if (k == key) found = &v;
  }
  return found;
}

Json expand_byte_array(const Json& binary) {
  Json array = Json::array();
  if (!binary.is_binary()) return array;
  const auto& bytes = binary.get_binary();
  auto& elements = array.get_ref<Json::array_t&>();
  elements.reserve(bytes.size());
  for (std::uint8_t b : bytes) elements.emplace_back(static_cast<std::uint64_t>(b));
  return array;
}

}  // namespace ulmora
