#pragma once

// A stand-in for the portal on loopback: a TLS server with certificates made
// at run time, answering each connection's one request through a handler.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ulmora::testing {

// A certificate authority and the key pairs it signs, made fresh for a run
// and kept in memory; the CA is also written as PEM for the client.
class TestPki {
 public:
  struct Identity {
    std::string cert_pem;
    std::string key_pem;
  };
  TestPki();
  ~TestPki();
  TestPki(const TestPki&) = delete;
  TestPki& operator=(const TestPki&) = delete;

  // A server certificate for `dns_name`, signed by this CA.
  Identity issue(const std::string& dns_name);
  const std::string& ca_file() const { return ca_file_; }

 private:
  void* ca_key_;
  void* ca_cert_;
  std::string dir_;
  std::string ca_file_;
};

struct StubReply {
  std::string raw;       // bytes written after the request
  bool stall = false;    // never answer
  bool endless = false;  // a chunked body that never ends
};

class HttpsStub {
 public:
  using Handler = std::function<StubReply(const std::string& request)>;
  HttpsStub(const TestPki::Identity& identity, Handler handler);
  ~HttpsStub();
  HttpsStub(const HttpsStub&) = delete;
  HttpsStub& operator=(const HttpsStub&) = delete;

  int port() const { return port_; }
  // Requests as received (request line and headers), in order.
  std::vector<std::string> requests();
  int connections() const { return connections_.load(); }

  // A plain HTTP/1.1 response with Content-Length.
  static std::string response(int status, const std::string& body, const std::string& extra_headers = "");

 private:
  void serve();
  void handle(int fd);

  void* ctx_;
  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace ulmora::testing
