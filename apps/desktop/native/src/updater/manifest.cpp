/*
 * Parses and checks a release manifest in JSON. It needs a version (or name), takes optional notes
 * and an RFC 3339 pub_date, and reads either a platforms map of url and signature pairs or a
 * top-level url and signature. choose_platform then picks the entry for the first of the caller's
 * keys that is present. Every rejection throws ManifestError naming the field. member refuses
 * duplicated fields, text_field and url_field check type and URL shape, and is_rfc3339 checks
 * date-time text at fixed offsets.
 */
#include "updater/manifest.h"

namespace ulmora::updater {
namespace {

// Reads n decimal digits of s, starting at at, into value. It returns false when the text is too
// short or a byte is not a digit, and value then holds a partial number.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

int days_in_month(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year because it divides by 400; 2100 is not, because it divides by 100 but not
  // by 400. month must be 1 to 12, which is_rfc3339 checks before calling.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// The single member `key` (also looked up under `alias`); two of them make
// the manifest invalid, as a duplicated field does for any strict reader.
const Json* member(const Json& object, std::string_view key, std::string_view alias = {}) {
  // Counting both names also rejects a manifest that sets version and name together.
  std::size_t n = count_members(object, key) + (alias.empty() ? 0 : count_members(object, alias));
  if (n > 1) throw ManifestError("duplicate field `" + std::string(key) + "`");
  if (const Json* v = find_last_member(object, key)) return v;
  return alias.empty() ? nullptr : find_last_member(object, alias);
}

std::string text_field(const Json& v, std::string_view key) {
  if (!v.is_string()) {
    throw ManifestError("invalid type: " + describe_json(v) + ", expected a string for `" + std::string(key) + "`");
  }
  return v.get<std::string>();
}

std::optional<std::string> optional_text_field(const Json& object, std::string_view key) {
  const Json* v = member(object, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  return text_field(*v, key);
}

// An absolute URL: a scheme, ":" and something after it, no blanks.
std::string url_field(const Json& v, std::string_view key) {
  std::string url = text_field(v, key);
  std::size_t colon = url.find(':');
  // colon > 0 rejects an empty scheme and colon + 1 < size rejects an empty rest, so a:b passes
  // while a: and :b fail.
  bool ok = colon != std::string::npos && colon > 0 && colon + 1 < url.size();
  for (std::size_t i = 0; ok && i < colon; ++i) {
    char c = url[i];
    bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // The scheme must start with a letter; digits, +, - and . may only follow it.
    ok = alpha || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
  }
  for (char c : url) ok = ok && static_cast<unsigned char>(c) > 0x20 && c != 0x7f;
  if (!ok) throw ManifestError("invalid URL `" + url + "` for `" + std::string(key) + "`");
  return url;
}

}  // namespace

bool is_rfc3339(std::string_view s) {
  int year, month, day, hour, minute, second;
  // digits checks its own bounds, so it may run before the size test. 20 characters (date, time
  // and Z) is the shortest form, and it makes index 19 safe to read.
  if (!digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
      !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || !digits(s, 11, 2, hour) ||
      s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second)) {
    return false;
  }
  // A second of 60 is allowed for a leap second. days_in_month is reached only when month is
  // already 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
      second > 60) {
    return false;
  }
  std::size_t i = 19;
  if (s[i] == '.') {
    std::size_t start = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // A dot must be followed by at least one digit; any number of digits is taken.
    if (i == start) return false;
  }
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) return i + 1 == s.size();
  int oh, om;
  // An offset must be exactly +hh:mm or -hh:mm at the end, so after the 19 characters of date and
  // time the text is 25 long.
  if (i + 6 != s.size() || (s[i] != '+' && s[i] != '-') || !digits(s, i + 1, 2, oh) || s[i + 3] != ':' ||
      !digits(s, i + 4, 2, om)) {
    return false;
  }
  return oh <= 23 && om <= 59;
}

Manifest parse_manifest(std::string_view body) {
  auto parsed = parse_json(body);
  if (!parsed.value) throw ManifestError(parsed.error);
  const Json& doc = *parsed.value;
  if (!doc.is_object()) throw ManifestError("invalid type: " + describe_json(doc) + ", expected a release object");

  Manifest m;
  const Json* version = member(doc, "version", "name");
  if (version == nullptr) throw ManifestError("missing field `version`");
  std::string version_text = text_field(*version, "version");
  auto v = Version::parse_lenient(version_text);
  if (!v) throw ManifestError("`" + version_text + "` is not a semantic version");
  m.version = std::move(*v);

  m.notes = optional_text_field(doc, "notes");
  m.pub_date = optional_text_field(doc, "pub_date");
  if (m.pub_date && !is_rfc3339(*m.pub_date)) {
    throw ManifestError("`pub_date` `" + *m.pub_date + "` is not an RFC 3339 date-time");
  }

  const Json* platforms = member(doc, "platforms");
  if (platforms != nullptr && !platforms->is_null()) {
    if (!platforms->is_object()) {
      throw ManifestError("invalid type: " + describe_json(*platforms) + ", expected a map for `platforms`");
    }
    // Once present, even as an empty map, platforms is used by choose_platform instead of the
    // top-level url and signature.
    m.platforms.emplace();
    // Entries keep the map's order and its repeated keys; choose_platform settles the repeats.
    for (const auto& [key, entry] : platforms->items()) {
      if (!entry.is_object()) {
        throw ManifestError("invalid type: " + describe_json(entry) + ", expected a platform object for `" + key + "`");
      }
      const Json* url = member(entry, "url");
      const Json* signature = member(entry, "signature");
      if (url == nullptr) throw ManifestError("missing field `url` for platform `" + key + "`");
      if (signature == nullptr) throw ManifestError("missing field `signature` for platform `" + key + "`");
      m.platforms->emplace_back(key, PlatformEntry{url_field(*url, "url"), text_field(*signature, "signature")});
    }
  }
  if (const Json* url = member(doc, "url"); url != nullptr && !url->is_null()) m.url = url_field(*url, "url");
  m.signature = optional_text_field(doc, "signature");
  m.raw = doc;
  return m;
}

// Keys are tried in the caller's order, and the first one present wins. With no match, the error
// lists them all: keys a and b give `a`, `b`.
PlatformEntry choose_platform(const Manifest& manifest, const std::vector<std::string>& keys) {
  if (manifest.platforms) {
    for (const auto& key : keys) {
      // A key written twice counts as its last value, like any JSON map.
      const PlatformEntry* found = nullptr;
      for (const auto& [name, entry] : *manifest.platforms) {
        if (name == key) found = &entry;
      }
      if (found != nullptr) return *found;
    }
    std::string list;
    for (const auto& key : keys) list += (list.empty() ? "`" : ", `") + key + "`";
    throw ManifestError("None of the fallback platforms " + list + " were found in the response `platforms` object");
  }
  // Without platforms, both top-level fields are required.
  if (!manifest.url) throw ManifestError("the `url` field was not set on the updater response");
  if (!manifest.signature) throw ManifestError("the `signature` field was not set on the updater response");
  return PlatformEntry{*manifest.url, *manifest.signature};
}

}  // namespace ulmora::updater
