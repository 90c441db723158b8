#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmora::updater {

// Bounds on one request. Neither download may hang or fill the memory: a
// stalled host is given up and an oversized answer is cut off.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{15'000};
  std::chrono::milliseconds total_timeout{60'000};  // 0: no bound on the whole transfer
  // Below `low_speed_bytes` per second for `low_speed_time`, the transfer is
  // given up (a slow but moving download of a large package may go on).
  std::uint64_t low_speed_bytes = 1;
  std::chrono::seconds low_speed_time{30};
  std::uint64_t max_body_bytes = 1 << 20;
};

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  HttpLimits limits;
  // Protocols the request and every redirect may use.
  std::string protocols = "http,https";
};

// Receives one response: its head once (before any data, also when the
// body is empty), then the body in pieces. Returning false stops the
// transfer; the client then throws HttpAborted.
class HttpSink {
 public:
  virtual ~HttpSink() = default;
  virtual bool on_response(long status, std::optional<std::uint64_t> content_length) = 0;
  virtual bool on_data(std::string_view piece) = 0;
};

// A transport failure (refused connection, TLS, time-out, size cap); what()
// is the reason in plain English.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The sink stopped the transfer; the sink knows why.
class HttpAborted : public std::runtime_error {
 public:
  HttpAborted() : std::runtime_error("transfer stopped") {}
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET; redirects are followed. Throws HttpError or HttpAborted.
  virtual void get(const HttpRequest& request, HttpSink& sink) = 0;
};

struct HttpClientOptions {
  // Certificates to trust instead of the system's store (tests with their
  // own loopback host); empty in the program.
  std::string ca_file;
};

// libcurl: the system's certificate store and the proxy of the environment
// (http_proxy, https_proxy, no_proxy); only http and https are spoken.
std::unique_ptr<HttpClient> make_curl_client(HttpClientOptions options = {});

}  // namespace ulmora::updater
