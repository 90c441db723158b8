#pragma once

// A loopback download host for the updater's tests: HTTPS with a
// certificate made at start (or plain HTTP), fixed answers per path, and a
// record of the requests it received.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/host_answer.h"

namespace ulmora::testing {

class UpdateHost {
 public:
  using Response = HostAnswer;
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  explicit UpdateHost(bool tls = true);
  ~UpdateHost();
  UpdateHost(const UpdateHost&) = delete;
  UpdateHost& operator=(const UpdateHost&) = delete;

  void route(const std::string& path, Response response);
  std::string url(const std::string& path) const;
  // PEM file of the host's certificate (the only one a test client trusts).
  const std::string& ca_file() const { return ca_file_; }
  std::vector<Request> requests() const;

 private:
  void serve();
  void handle(int fd);

  bool tls_;
  void* ctx_ = nullptr;  // SSL_CTX
  std::string ca_file_;
  std::string dir_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
};

}  // namespace ulmora::testing
