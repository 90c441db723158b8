/*
 * Runs one HTTP GET per call through libcurl, loaded on first use, and streams the answer into an
 * HttpSink. get builds a fresh easy handle from the request's URL, protocols, headers and limits.
 * on_write, the write callback, gives the sink the response head before the first piece, then each
 * piece, and keeps a running total against the size cap. Transfer is the state that get and the
 * callback share, and after the transfer its flags decide which exception get throws.
 */
#include <curl/curl.h>

#include <mutex>

#include "lib/lazy_library.h"
#include "updater/http.h"

namespace ulmora::updater {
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

// These let unique_ptr free the easy handle and the header list on every way out of get, the
// throws included.
struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Transfer {
  HttpSink& sink;
  CURL* curl;
  std::uint64_t max_bytes;
  std::uint64_t received = 0;
  bool head_sent = false;
  bool aborted = false;
  bool too_large = false;

  // Sends the status and the announced length once. libcurl reports -1 when the answer gives no
  // length, and that becomes nullopt.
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
    return true;
  }
};

// Any return other than n makes libcurl end the transfer with a write error, and the flags tell
// get whether the sink or the cap caused it. With the default cap of 1048576 bytes and 16384-byte
// pieces, the 64th piece brings the total to exactly the cap and passes. The 65th makes 1064960
// and is refused after the sink has already seen it.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  if (!t->head_sent && !t->send_head()) return 0;
  if (!t->sink.on_data(std::string_view(data, n))) {
    t->aborted = true;
    return 0;
  }
  // Whatever the sink does with it, no answer grows past the cap.
  t->received += n;
  if (t->received > t->max_bytes) {
    t->too_large = true;
    return 0;
  }
  return n;
}

// On the worker that makes the first request: the client is made at start,
// and libcurl (7.84 and later) sets itself up safely on any thread.
void global_init() {
  static std::once_flag once;
  // If loading throws, call_once does not count the call as done, so the next request tries to
  // load the library again.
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
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) throw HttpError("the HTTP client could not be created");
    curl_slist* list = nullptr;
    // curl_slist_append copies each line, so the temporary string may end with the statement.
    for (const auto& [name, value] : request.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
    std::unique_ptr<curl_slist, ListDeleter> headers(list);

    Transfer transfer{sink, curl.get(), request.limits.max_body_bytes};
    // Zeroed so that an empty first byte after the transfer means libcurl wrote no message, and
    // the generic text of the code is used instead.
    char error[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // A manifest names the package by URL: nothing but the web may be
    // fetched, never a local file or another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // Time-outs then work without signals, which matters because requests run on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect_timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total_timeout.count()));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.limits.low_speed_bytes));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.low_speed_time.count()));
    if (!options_.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options_.ca_file.c_str());

    CURLcode rc = curl_easy_perform(c);
    // Checked before rc because a refusal from on_write also makes perform fail with a write
    // error, whose text would hide the real cause.
    if (transfer.aborted) throw HttpAborted();
    if (transfer.too_large) {
      throw HttpError("the answer is larger than " + std::to_string(request.limits.max_body_bytes) + " bytes");
    }
    if (rc != CURLE_OK) throw HttpError(error[0] != 0 ? error : curl_easy_strerror(rc));
    // An empty body never reaches on_write, so the sink gets the head here, after a transfer that
    // ended without error.
    if (!transfer.head_sent && !transfer.send_head()) throw HttpAborted();
  }

 private:
  HttpClientOptions options_;
};

}  // namespace

std::unique_ptr<HttpClient> make_curl_client(HttpClientOptions options) {
  return std::make_unique<CurlClient>(std::move(options));
}

}  // namespace ulmora::updater
