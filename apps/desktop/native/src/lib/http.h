#pragma once

// The host's one HTTP client, behind a seam: the updater and the e-Devlet
// bridge ask it for a GET each, the program gets the platform's client
// (libcurl on Linux, http_linux.cpp; WinHTTP on Windows, http_windows.cpp) and
// tests a fake that records what was asked of it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ulmora {

// Bounds on one request. No request may hang or fill the memory: a stalled
// host is given up and an oversized answer is cut off.
struct HttpLimits {
  std::chrono::milliseconds connect_timeout{15'000};  // 0: the client's own
  std::chrono::milliseconds total_timeout{60'000};    // 0: no bound on the whole transfer
  // Below `low_speed_bytes` per second for `low_speed_time`, the transfer is
  // given up (a slow but moving download of a large package may go on).
  // 0 bytes: no such bound.
  std::uint64_t low_speed_bytes = 1;
  std::chrono::seconds low_speed_time{30};
  // An answer that announces more, or brings more, fails as too large.
  std::uint64_t max_body_bytes = 1 << 20;
};

struct HttpRequest {
  std::string url;
  // Sent as given, and no others but the host: the client adds no user
  // agent, encoding or accept header of its own.
  std::vector<std::pair<std::string, std::string>> headers;
  HttpLimits limits;
  // Protocols the request and every redirect may use.
  std::string protocols = "http,https";
  // Off: a redirect is answered like any other response.
  bool follow_redirects = true;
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

// Keeps a small answer whole: its status and its body. The request's
// `max_body_bytes` bounds it, since the client stops a body one piece past the
// limit, so an endless one never fills memory.
class WholeBody final : public HttpSink {
 public:
  bool on_response(long s, std::optional<std::uint64_t>) override {
    status = s;
    return true;
  }
  bool on_data(std::string_view piece) override {
    body.append(piece);
    return true;
  }
  long status = 0;
  std::string body;
};

// A transport failure (refused connection, TLS, time-out, size cap); what()
// is the reason in plain English.
class HttpError : public std::runtime_error {
 public:
  enum class Kind {
    transport,
    timed_out,  // a time-out or the low-speed bound
    too_large,  // over `max_body_bytes`, announced or received
  };
  explicit HttpError(const std::string& what, Kind kind = Kind::transport) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The sink stopped the transfer; the sink knows why.
class HttpAborted : public std::runtime_error {
 public:
  HttpAborted() : std::runtime_error("transfer stopped") {}
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // One GET. The sink has seen every byte counted against the size cap by
  // the time the client gives up. Throws HttpError or HttpAborted.
  virtual void get(const HttpRequest& request, HttpSink& sink) = 0;
};

struct HttpClientOptions {
  // Certificates to trust instead of the system's store (tests with their
  // own loopback host, a test build's portal stand-in); empty in the program.
  // Linux only: the Windows client refuses to be made with one.
  std::string ca_file;
  // "host:port:address:port": connect there instead, while the URL, the Host
  // header and the certificate check keep the name. Tests only; Linux only,
  // as above.
  std::vector<std::string> connect_to;
};

// The platform's client. Peer and host name are always verified against the
// system's certificate store, and each request has a session of its own, so
// no connection, cookie or TLS session outlives it.
// - Linux: libcurl, opened with the first request; the proxy of the
//   environment (http_proxy, https_proxy, no_proxy).
// - Windows: WinHTTP, with the system's TLS; the user's proxy settings
//   (automatic detection, a configuration script or a named proxy).
// Throws HttpError when the client cannot be made.
std::unique_ptr<HttpClient> make_http_client(HttpClientOptions options = {});

}  // namespace ulmora
