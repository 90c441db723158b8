#pragma once

#include "assets/asset_set.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmora::assets {

struct Response {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
  std::string served_path;  // the file that answered, after the fallbacks; empty for 404

  const std::string* header(std::string_view name) const;
};

struct ServeOptions {
  std::string_view policy;  // the configured content security policy
  std::string_view origin;  // the window's own origin, for Access-Control-Allow-Origin
};

// The path part of a request as the table is keyed: scheme and host, query
// and fragment and a trailing "/" dropped, percent-decoded, with a leading
// "/"; the origin itself is "/index.html".
std::string request_path(std::string_view uri);

// The content type of a served file, recognised from its first bytes and then
// from its name.
std::string content_type(std::string_view path, std::span<const std::uint8_t> body);

// Answers one request of the window from the embedded files: the exact path,
// then path + ".html", path + "/index.html", then "/index.html", so every
// route of the page's router gets the page. Nothing outside the set is read.
Response serve(const AssetSet& assets, std::string_view uri, const ServeOptions& options);

}  // namespace ulmora::assets
