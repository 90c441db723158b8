/*
 * Binds a listener to a system-chosen loopback port and starts an acceptor thread that gives each
 * connection its own worker thread. A worker reads the request head, records it, looks up the
 * exact target in the routes under the shared mutex, then writes the head, waits out any stall,
 * and sends the body before half-closing. The destructor raises stopping_ to cut stalls short and
 * closes the listener so accept fails, then joins every thread. Routes may change while the host
 * runs; a request uses whatever route is set when its head arrives.
 */
#pragma once

// A plain HTTP host on 127.0.0.1 inside a Windows check program (Winsock),
// for the checks that wine runs: fixed answers per request target, answers
// that stall or come in pieces, and a record of what was asked. Each
// connection is answered once and closed.

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host_answer.h"

namespace ulmora::testing {

class LoopbackHttp {
 public:
  using Response = HostAnswer;
  struct Request {
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
  };

  LoopbackHttp() {
    WSADATA data;
    // Balanced by the WSACleanup at the end of the destructor.
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup");
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port asks the system for a free one; getsockname then reads back the port it
    // chose.
    int size = sizeof(address);
    if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("the loopback host cannot listen: " + std::to_string(WSAGetLastError()));
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
  }

  // The acceptor is joined before the workers, so workers_ no longer grows while they are joined.
  ~LoopbackHttp() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    closesocket(listener_);
    acceptor_.join();
    for (auto& worker : workers_) worker.join();
    WSACleanup();
  }
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  // A later route for the same target replaces the earlier one; targets match exactly, query
  // included.
  void route(const std::string& target, Response response) {
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(response);
  }
  std::string url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }
  int port() const { return port_; }
  std::vector<Request> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // Ends only when accept fails, which the destructor causes by closing the listener.
  void serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;  // closed by the destructor
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this, client] {
        handle(client);
        closesocket(client);
      });
    }
  }

  static std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  }

  // Reads until the blank line that ends the head; any request body is left unread.
  void handle(SOCKET client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      int n = recv(client, buffer, sizeof(buffer), 0);
      if (n <= 0) return;
      head.append(buffer, n);
    }
    Request request;
    std::size_t line_end = head.find("\r\n");
    std::string line = head.substr(0, line_end);
    std::size_t first = line.find(' ');
    std::size_t second = line.find(' ', first + 1);
    // For "GET /a?x=1 HTTP/1.1" the target is "/a?x=1", the text between the first two spaces.
    request.target = line.substr(first + 1, second - first - 1);
    for (std::size_t at = line_end + 2; at < head.size();) {
      std::size_t end = head.find("\r\n", at);
      if (end == at || end == std::string::npos) break;
      std::string field = head.substr(at, end - at);
      std::size_t colon = field.find(':');
      if (colon != std::string::npos) {
        std::size_t value = field.find_first_not_of(' ', colon + 1);
        // Leading spaces of the value are dropped; a repeated header name keeps its last value.
        request.headers[lower(field.substr(0, colon))] = value == std::string::npos ? "" : field.substr(value);
      }
      at = end + 2;
    }

    // Every request is recorded, even one with no route, which gets a 404 with the body "no
    // route".
    Response response;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      auto found = routes_.find(request.target);
      if (found == routes_.end()) {
        response.status = 404;
        response.body = "no route";
      } else {
        response = found->second;
      }
    }

    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " Answer\r\nConnection: close\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    if (response.content_length) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "\r\n";
    if (!send_all(client, out)) return;
    if (response.stall.count() > 0) {
      std::unique_lock lock(mutex_);
      // The wait returns true only when the destructor set stopping_, and then the body is never
      // sent.
      if (wake_.wait_for(lock, response.stall, [this] { return stopping_; })) return;
    }
    // A 10-byte body with piece 4 goes out as 4, 4 and 2 bytes; piece 0 sends it in one write.
    std::size_t piece = response.piece == 0 ? response.body.size() : response.piece;
    for (std::size_t at = 0; at < response.body.size(); at += piece) {
      if (!send_all(client, response.body.substr(at, piece))) return;
    }
    shutdown(client, SD_SEND);
    // The client reads to the end; wait for its side to close.
    while (recv(client, buffer, sizeof(buffer), 0) > 0) {
    }
  }

  // Loops because send may take only part of the data; false on error or a closed connection.
  static bool send_all(SOCKET s, const std::string& data) {
    for (std::size_t at = 0; at < data.size();) {
      int n = send(s, data.data() + at, static_cast<int>(data.size() - at), 0);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::map<std::string, Response> routes_;
  std::vector<Request> requests_;
};

}  // namespace ulmora::testing
