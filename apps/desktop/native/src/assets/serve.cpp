/*
 * Answers the window's requests from the embedded asset set. The URI becomes a table path, then
 * fallback paths are tried in turn. The type comes from the first bytes, else the extension. An
 * HTML page also gets its nonce placeholders filled and a Content-Security-Policy header composed
 * from the configured policy and its hashes. Every response, a 404 included, carries
 * Access-Control-Allow-Origin with the configured origin.
 */
#include "assets/serve.h"

#include "assets/csp.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ulmora::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a '%' followed by two hex digits is decoded ("%41" becomes "A"). Otherwise the characters
// are copied as they are, so "%zz" and a trailing "%4" stay unchanged.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Only ASCII letters are lower-cased, so `prefix` must be given in lower case.
bool starts_with_nocase(std::span<const std::uint8_t> body, std::size_t at, std::string_view prefix) {
  if (body.size() < at + prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto c = static_cast<char>(body[at + i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Magic bytes for fonts, PNG, GIF and JPEG come first. For HTML, an optional UTF-8 byte-order mark
// and leading blanks are skipped before "<!doctype html" or "<html" is looked for. Null means
// unrecognised, and the caller then falls back to the extension.
const char* sniff(std::span<const std::uint8_t> body) {
  auto starts = [&](std::string_view magic) {
    return body.size() >= magic.size() && std::equal(magic.begin(), magic.end(), body.begin(),
                                                     [](char a, std::uint8_t b) { return std::uint8_t(a) == b; });
  };
  if (starts("wOFF") || starts("wOF2")) return "application/font-woff";
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  if (starts("\xff\xd8\xff")) return "image/jpeg";
  std::size_t at = 0;
  if (starts("\xef\xbb\xbf")) at = 3;
  while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r')) ++at;
  if (starts_with_nocase(body, at, "<!doctype html") || starts_with_nocase(body, at, "<html")) return "text/html";
  return nullptr;
}

}  // namespace

// The name is compared ASCII case-insensitively, and the first matching header wins.
const std::string* Response::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return &v;
    }
  }
  return nullptr;
}

std::string request_path(std::string_view uri) {
  std::string_view path = uri;
  if (auto scheme = path.find("://"); scheme != std::string_view::npos) {
    path.remove_prefix(scheme + 3);
    auto end_of_host = path.find_first_of("/?#");
    path = end_of_host == std::string_view::npos ? std::string_view() : path.substr(end_of_host);
  }
  if (auto cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
  // Only one trailing slash is removed: "/a//" becomes "/a/".
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  if (decoded.empty() || decoded == "/") return "/index.html";
  // A path without a leading slash, such as "a.js", becomes "/a.js".
  if (decoded.front() != '/') decoded.insert(decoded.begin(), '/');
  return decoded;
}

std::string content_type(std::string_view path, std::span<const std::uint8_t> body) {
  // Sniffing wins over the name: a ".txt" file whose bytes begin with "<html" is served as
  // text/html.
  if (const char* sniffed = sniff(body)) return sniffed;
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> by_name{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".woff", "application/font-woff"},
      {".woff2", "application/font-woff"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/vnd.microsoft.icon"},
      {".txt", "text/plain"},
  }};
  // Extensions match case-insensitively: "LOGO.PNG" is image/png.
  std::string lower(path);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [ext, type] : by_name) {
    if (ends_with(lower, ext)) return std::string(type);
  }
  return "application/octet-stream";
}

Response serve(const AssetSet& assets, std::string_view uri, const ServeOptions& options) {
  Response response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(options.origin));

  const std::string path = request_path(uri);
  std::optional<std::vector<std::uint8_t>> body;
  // "/settings" tries "/settings", "/settings.html", "/settings/index.html", then "/index.html". A
  // 404 therefore happens only when "/index.html" itself is missing or fails to decompress.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    body = assets.get(candidate);
    if (body) {
      response.served_path = candidate;
      break;
    }
  }
  if (!body) {
    response.status = 404;
    response.content_type = "text/plain";
    return response;
  }

  // The type and the HTML test below use the path that answered, not the one requested: a route
  // served by "/index.html" is HTML.
  response.content_type = content_type(response.served_path, *body);
  if (ends_with(response.served_path, ".html")) {
    PageSources page;
    // Hashes are keyed by the served path, so every fallback route gets the index page's hashes.
    page.script_hashes = assets.script_hashes(response.served_path);
    page.style_hashes = assets.style_hashes(response.served_path);
    std::string text(body->begin(), body->end());
    page.script_nonces = fill_nonces(text, kScriptNoncePlaceholder);
    page.style_nonces = fill_nonces(text, kStyleNoncePlaceholder);
    // The body is rebuilt from the text only when a placeholder was replaced; otherwise the
    // decompressed bytes are kept as they are.
    if (!page.script_nonces.empty() || !page.style_nonces.empty()) body->assign(text.begin(), text.end());
    response.headers.emplace_back("Content-Security-Policy", compose_policy(options.policy, page));
  }
  response.body = std::move(*body);
  return response;
}

}  // namespace ulmora::assets
