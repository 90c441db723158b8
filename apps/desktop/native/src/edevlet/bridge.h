#pragma once

#include "lib/http.h"
#include "lib/json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::edevlet {

// Largest body relayed; a body of exactly this size is still accepted.
inline constexpr std::size_t kMaxBodyBytes = 65536;
// Longest session id that travels as the cookie.
inline constexpr std::size_t kMaxSessionBytes = 128;
inline constexpr long kTimeoutMs = 10000;

// The portal that `edevlet_get` may reach. The program's own is fixed when it
// is built (built_in_portal); nothing in its environment or arguments can
// change it. Tests build their own to reach a stand-in on loopback.
struct Portal {
  // Every accepted URL begins with it: scheme, host, "/api.php?" and
  // "p=imei-sorgulama&".
  std::string prefix;
  // Trust anchors in PEM; empty means the system's certificate store.
  std::string ca_file;
  // "host:port:address:port" overrides of where to connect, tests only
  // (HttpClientOptions::connect_to).
  std::vector<std::string> connect_to;
  long timeout_ms = kTimeoutMs;
};

Portal built_in_portal();

// The answer: the HTTP status, whatever it is, and the body as text.
struct Reply {
  std::uint16_t status = 0;
  std::string body;
};

// The URL rule: the prefix, byte for byte, then only printable ASCII
// without spaces, so nothing after the prefix can split the request line or
// smuggle a header.
bool url_allowed(const Portal& portal, std::string_view url);

// The cookie for a session id ("TURKIYESESSIONID=" and the id), or nullopt
// when the id is absent or of a form that is dropped (longer than 128 bytes,
// or a character other than ASCII letters, digits, "-" and "_").
std::optional<std::string> session_cookie(const std::optional<std::string>& session);

Json reply_json(const Reply& reply);
std::string serialize_edevlet_reply(const Reply& reply);

// Makes the HTTP client for one call, with the portal's trust anchors and
// connection overrides; the program's is the platform's (make_http_client).
using HttpClientFactory = std::function<std::unique_ptr<HttpClient>(HttpClientOptions)>;

// One GET to the portal, through a client made for this call alone. Throws
// CommandError with "url_not_allowed", "response_too_large", "request timed
// out after {ms} ms" or the HTTP client's error text.
Reply edevlet_get(const Portal& portal, const std::string& url, const std::optional<std::string>& session,
                  const HttpClientFactory& make_client = make_http_client);

}  // namespace ulmora::edevlet
