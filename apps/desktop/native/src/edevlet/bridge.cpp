#include "edevlet/bridge.h"

#include "edevlet/utf8_lossy.h"
#include "lib/errors.h"
#include "lib/lazy_library.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace ulmora::edevlet {

namespace {

// Opened with the first request, not at start (see lazy_library.h): libcurl
// brings OpenSSL, GnuTLS, LDAP and SSH with it.
LazyLibrary libcurl{ULMORA_SONAME_CURL};
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_cleanup);
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_getinfo);
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_init);
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_perform);
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_setopt);
ULMORA_LAZY_FUNCTION(libcurl, curl_easy_strerror);
ULMORA_LAZY_FUNCTION(libcurl, curl_global_init);
ULMORA_LAZY_FUNCTION(libcurl, curl_slist_append);
ULMORA_LAZY_FUNCTION(libcurl, curl_slist_free_all);

constexpr char kCookieName[] = "TURKIYESESSIONID";

// On the worker that makes the first request: libcurl (7.84 and later) sets
// itself up safely on any thread. A missing library fails the request.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string bytes;
  bool too_large = false;
};

// Keeps at most one byte past the limit, enough to know the body is too
// large, and then stops the transfer: an endless body never fills memory.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t len = size * count;
  size_t room = kMaxBodyBytes + 1 - body->bytes.size();
  body->bytes.append(data, len < room ? len : room);
  if (body->bytes.size() > kMaxBodyBytes) {
    body->too_large = true;
    return 0;
  }
  return len;
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

void append(ListPtr& list, const std::string& item) {
  curl_slist* grown = curl_slist_append(list.get(), item.c_str());
  if (!grown) throw CommandError("out of memory");
  list.release();
  list.reset(grown);
}

std::string client_error(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  if (detail && *detail) text += std::string(": ") + detail;
  return text;
}

}  // namespace

bool url_allowed(const Portal& portal, std::string_view url) {
  if (url.size() < portal.prefix.size() || url.compare(0, portal.prefix.size(), portal.prefix) != 0) return false;
  for (unsigned char c : url.substr(portal.prefix.size())) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

std::optional<std::string> cookie_header(const std::optional<std::string>& session) {
  if (!session || session->size() > kMaxSessionBytes) return std::nullopt;
  for (unsigned char c : *session) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::string("cookie: ") + kCookieName + "=" + *session;
}

Json reply_json(const Reply& reply) {
  Json out = Json::object();
  out["status"] = reply.status;
  out["body"] = reply.body;
  return out;
}

std::string serialize_edevlet_reply(const Reply& reply) { return reply_json(reply).dump(); }

Reply edevlet_get(const Portal& portal, const std::string& url, const std::optional<std::string>& session) {
  if (portal.prefix.empty() || !url_allowed(portal, url)) throw CommandError("url_not_allowed");
  global_init();

  // A new handle per call: no connection, cookie or TLS session outlives it.
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw CommandError("the HTTP client could not be created");
  CURL* h = easy.get();

  ListPtr headers;
  // Set explicitly, this replaces libcurl's own "Accept: */*"; libcurl adds
  // no user agent or encoding header of its own, so the portal sees only the
  // host and these.
  append(headers, "accept: application/json");
  if (auto cookie = cookie_header(session)) append(headers, *cookie);
  ListPtr connect_to;
  for (const auto& entry : portal.connect_to) append(connect_to, entry);

  Body body;
  char detail[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, portal.timeout_ms);
  // Worker threads must not take signals for time-outs of name resolution.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!portal.ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, portal.ca_file.c_str());
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
  }
  if (connect_to) curl_easy_setopt(h, CURLOPT_CONNECT_TO, connect_to.get());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // A body announced as too large is refused before it is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);

  CURLcode rc = curl_easy_perform(h);
  if (body.too_large || rc == CURLE_FILESIZE_EXCEEDED) throw CommandError("response_too_large");
  if (rc == CURLE_OPERATION_TIMEDOUT) {
    throw CommandError("request timed out after " + std::to_string(portal.timeout_ms) + " ms");
  }
  if (rc != CURLE_OK) throw CommandError(client_error(rc, detail));

  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  Reply reply;
  reply.status = static_cast<std::uint16_t>(status);
  reply.body = decode_utf8_lossy(body.bytes);
  return reply;
}

}  // namespace ulmora::edevlet
