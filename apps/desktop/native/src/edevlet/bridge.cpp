/*
 * Relays one GET to a fixed portal. edevlet_get checks the URL against the portal's prefix with
 * url_allowed, adds a cookie only when session_cookie accepts the id, and fetches through a client
 * made for this call alone, with no redirects and one total timeout. HTTP client errors become
 * CommandError texts. The status and the lossily decoded body come back as a Reply, which
 * reply_json turns into {"status", "body"} and serialize_edevlet_reply into text.
 */
#include "edevlet/bridge.h"

#include "lib/errors.h"
#include "lib/utf8_lossy.h"

namespace ulmora::edevlet {

namespace {

constexpr char kCookieName[] = "TURKIYESESSIONID";

}  // namespace

bool url_allowed(const Portal& portal, std::string_view url) {
  // A URL equal to the prefix passes with an empty tail. For example, prefix + "imei=123" passes,
  // while prefix + "a b" fails at the space (0x20).
  if (url.size() < portal.prefix.size() || url.compare(0, portal.prefix.size(), portal.prefix) != 0) return false;
  for (unsigned char c : url.substr(portal.prefix.size())) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

std::optional<std::string> session_cookie(const std::optional<std::string>& session) {
  // An id of exactly kMaxSessionBytes is still sent; with one byte more, or one disallowed
  // character, no cookie header is added at all and the request still goes out.
  if (!session || session->size() > kMaxSessionBytes) return std::nullopt;
  for (unsigned char c : *session) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::string(kCookieName) + "=" + *session;
}

Json reply_json(const Reply& reply) {
  Json out = Json::object();
  out["status"] = reply.status;
  out["body"] = reply.body;
  return out;
}

std::string serialize_edevlet_reply(const Reply& reply) { return reply_json(reply).dump(); }

Reply edevlet_get(const Portal& portal, const std::string& url, const std::optional<std::string>& session,
                  const HttpClientFactory& make_client) {
  // With an empty prefix, url_allowed would accept any printable URL, so a Portal left unset
  // refuses every call.
  if (portal.prefix.empty() || !url_allowed(portal, url)) throw CommandError("url_not_allowed");

  HttpRequest request;
  request.url = url;
  // Only the host and these reach the portal.
  request.headers = {{"accept", "application/json"}};
  if (auto cookie = session_cookie(session)) request.headers.emplace_back("cookie", *cookie);
  request.protocols = "https";
  request.follow_redirects = false;
  // One bound on the whole request, from connecting until the body is read.
  request.limits.connect_timeout = std::chrono::milliseconds(0);
  request.limits.total_timeout = std::chrono::milliseconds(portal.timeout_ms);
  request.limits.low_speed_bytes = 0;
  request.limits.max_body_bytes = kMaxBodyBytes;

  WholeBody body;
  try {
    // A client for this call alone: nothing of one call reaches the next.
    std::unique_ptr<HttpClient> http = make_client(HttpClientOptions{portal.ca_file, portal.connect_to});
    http->get(request, body);
  } catch (const HttpError& e) {
    // too_large and timed_out get texts of their own, for example "request timed out after 10000
    // ms". A transport error leaves the switch and carries the client's own message.
    switch (e.kind()) {
      case HttpError::Kind::too_large:
        throw CommandError("response_too_large");
      case HttpError::Kind::timed_out:
        throw CommandError("request timed out after " + std::to_string(portal.timeout_ms) + " ms");
      case HttpError::Kind::transport:
        break;
    }
    throw CommandError(e.what());
  }

  Reply reply;
  // The status is passed on whatever it is, so a 404 comes back as a Reply just as a 200 does, not
  // as an error.
  reply.status = static_cast<std::uint16_t>(body.status);
  // A body that is not valid UTF-8 does not fail the call; decode_utf8_lossy turns it into text.
  reply.body = decode_utf8_lossy(body.body);
  return reply;
}

}  // namespace ulmora::edevlet
