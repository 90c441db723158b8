#pragma once

// A raw-port listener on a loopback address of its own (127.0.x.y:9100), as a
// network label printer would be: it takes connections and keeps every byte.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../support/patience.h"

namespace ulmora::printer::testing {

inline int bind_loopback(const std::string& address, int backlog) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9100);
  ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on " + address + ":9100");
  }
  return fd;
}

class RawListener {
 public:
  explicit RawListener(std::string address) : fd_(bind_loopback(address, 16)), thread_([this] { run(); }) {}
  ~RawListener() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

  // Waits until `n` connections have been closed by the sender.
  std::vector<std::string> wait_for(std::size_t n) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, ulmora::testing::patience(), [&] { return done_.size() >= n; });
    return done_;
  }
  std::size_t accepted() const { return accepted_; }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++accepted_;
      std::string got;
      char buf[65536];
      for (;;) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
      }
      ::close(c);
      std::lock_guard lock(m_);
      done_.push_back(std::move(got));
      cv_.notify_all();
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> accepted_{0};
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> done_;
  std::thread thread_;
};

// A device that never answers: its accept queue is full, so further SYNs are
// dropped and a connect waits until its own time-out.
class DeafListener {
 public:
  explicit DeafListener(const std::string& address) : fd_(bind_loopback(address, 0)) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(9100);
    ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    std::vector<pollfd> connecting;
    for (int i = 0; i < 2; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
      fillers_.push_back(c);
      connecting.push_back({c, POLLOUT, 0});
    }
    // The queue is full once a filler's handshake is done; the other one's
    // is then dropped, as every later one is.
    ::poll(connecting.data(), connecting.size(), static_cast<int>(ulmora::testing::patience().count()));
  }
  ~DeafListener() {
    for (int c : fillers_) ::close(c);
    ::close(fd_);
  }

 private:
  int fd_;
  std::vector<int> fillers_;
};

}  // namespace ulmora::printer::testing
