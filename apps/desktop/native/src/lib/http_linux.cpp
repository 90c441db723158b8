#include <curl/curl.h>

#include <mutex>

#include "lib/errors.h"
#include "lib/http.h"
#include "lib/lazy_library.h"

namespace ulmora {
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

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

void append(ListPtr& list, const std::string& item) {
  curl_slist* grown = curl_slist_append(list.get(), item.c_str());
  if (!grown) throw HttpError("out of memory");
  list.release();
  list.reset(grown);
}

std::string too_large_text(std::uint64_t max_bytes) {
  return "the answer is larger than " + std::to_string(max_bytes) + " bytes";
}

struct Transfer {
  HttpSink& sink;
  CURL* curl;
  std::uint64_t max_bytes;
  std::uint64_t received = 0;
  bool head_sent = false;
  bool aborted = false;
  bool too_large = false;

  bool send_head() {
    head_sent = true;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    std::optional<std::uint64_t> announced;
    if (length >= 0) announced = static_cast<std::uint64_t>(length);
    if (!sink.on_response(status, announced)) {
      aborted = true;
      return false;
    }
    // After the sink: it may have its own, more telling reason to refuse.
    // Refused before a byte of the body is kept.
    if (announced && *announced > max_bytes) {
      too_large = true;
      return false;
    }
    return true;
  }
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (!t->head_sent && !t->send_head()) return 0;
  if (!t->sink.on_data(std::string_view(data, n))) {
    t->aborted = true;
    return 0;
  }
  // Whatever the sink does with it, no answer grows past the cap: an
  // endless body is stopped one piece after it.
  t->received += n;
  if (t->received > t->max_bytes) {
    t->too_large = true;
    return 0;
  }
  return n;
}

// On the worker that makes the first request, not at start: libcurl (7.84
// and later) sets itself up safely on any thread. A library that cannot be
// opened fails that request and every later one.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    try {
      libcurl.load();
    } catch (const CommandError& e) {
      throw HttpError(e.text());
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

class CurlClient final : public HttpClient {
 public:
  explicit CurlClient(HttpClientOptions options) : options_(std::move(options)) {}

  void get(const HttpRequest& request, HttpSink& sink) override {
    global_init();
    // A new handle per request: no connection, cookie or TLS session
    // outlives it.
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) throw HttpError("the HTTP client could not be created");
    ListPtr headers;
    // Set explicitly, an "accept" replaces libcurl's own "Accept: */*";
    // libcurl adds no user agent or encoding header of its own.
    for (const auto& [name, value] : request.headers) append(headers, name + ": " + value);
    ListPtr connect_to;
    for (const auto& entry : options_.connect_to) append(connect_to, entry);

    Transfer transfer{sink, curl.get(), request.limits.max_body_bytes};
    char detail[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // A manifest names the package by URL: nothing but the web may be
    // fetched, never a local file or another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Worker threads must not take signals for time-outs of name resolution.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.ca_file.empty()) {
      curl_easy_setopt(c, CURLOPT_CAINFO, options_.ca_file.c_str());
      curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    if (connect_to) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total_timeout.count()));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.limits.low_speed_bytes));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.low_speed_time.count()));

    CURLcode rc = curl_easy_perform(c);
    if (transfer.aborted) throw HttpAborted();
    if (transfer.too_large) throw HttpError(too_large_text(request.limits.max_body_bytes), HttpError::Kind::too_large);
    if (rc != CURLE_OK) {
      std::string text = curl_easy_strerror(rc);
      if (detail[0] != 0) text += std::string(": ") + detail;
      auto kind = rc == CURLE_OPERATION_TIMEDOUT ? HttpError::Kind::timed_out : HttpError::Kind::transport;
      throw HttpError(text, kind);
    }
    if (!transfer.head_sent && !transfer.send_head()) {
      if (transfer.too_large) {
        throw HttpError(too_large_text(request.limits.max_body_bytes), HttpError::Kind::too_large);
      }
      throw HttpAborted();
    }
  }

 private:
  HttpClientOptions options_;
};

}  // namespace

std::unique_ptr<HttpClient> make_http_client(HttpClientOptions options) {
  return std::make_unique<CurlClient>(std::move(options));
}

}  // namespace ulmora
