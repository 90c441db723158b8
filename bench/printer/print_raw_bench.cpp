// Latency of print_raw for a 2 KB label to a network printer on loopback,
// measured at the dispatcher boundary: from handing the call to the
// dispatcher until its answer comes back (worker hand-off, connect, send,
// close). The bare loopback connect-send-close is measured alongside as the
// floor.
//
//   ulmora_print_raw_bench [iterations] [address]   (defaults: 2000, 127.0.34.1)

#include "printer/commands.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ulmora;
using Clock = std::chrono::steady_clock;

namespace {

// Both the sink and the bare sends use this IPv4 address with the port fixed at 9100, so the two
// measurements hit the same listener.
sockaddr_in address_of(const std::string& ip) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9100);
  inet_pton(AF_INET, ip.c_str(), &sa.sin_addr);
  return sa;
}

// A printer that reads every connection to its end.
class Sink {
 public:
  // A failure to bind or listen ends the whole benchmark with exit status 1, because without the
  // sink no send can be measured.
  explicit Sink(const std::string& ip) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    auto sa = address_of(ip);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd_, 64) != 0) {
      std::perror("listen");
      std::exit(1);
    }
    thread_ = std::thread([this] {
      char buf[8192];
      // Because poll wakes at least every 50 ms, a change to stop_ is seen within about that time
      // once no connection is being read.
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) continue;
        // Connections are drained one at a time until the peer closes or recv fails, so the next
        // accept waits for the current sender to finish.
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
        close(c);
      }
    });
  }
  // stop_ must be set before join; otherwise the thread keeps polling and join never returns.
  ~Sink() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }

 private:
  int fd_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Stats {
  double min, median, p90, p99;
};

// The samples are taken by value and sorted, and each quantile indexes at q*(n-1) truncated. For
// example, with n=2000, p99 is sample 1979.
Stats stats(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))]; };
  return {us.front(), at(0.5), at(0.9), at(0.99)};
}

void print(const char* what, const Stats& s) {
  std::printf("%-44s median %8.1f us   p90 %8.1f us   p99 %8.1f us   min %8.1f us\n", what, s.median, s.p90, s.p99,
              s.min);
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::string ip = argc > 2 ? argv[2] : "127.0.34.1";
  Sink sink(ip);

  // The Turkish letters are multi-byte UTF-8, so the size checks below count bytes, not
  // characters.
  const std::string line = "^FO20,20^A0N,24,24^FDŞİŞLİ ığüşöç 1234^FS\r\n";
  std::string label = "^XA^CI28^PW464^LL320\r\n";
  while (label.size() + line.size() + 5 <= 2048) label += line;
  label.append(2048 - 5 - label.size(), ' ');
  label += "^XZ\r\n";

  WorkerPool pool;
  Dispatcher dispatcher(pool);
  register_printer_commands(dispatcher);
  const Json args = {{"target", {{"kind", "network"}, {"host", ip}}}, {"data", label}};

  std::mutex m;
  std::condition_variable cv;
  // The clock runs from dispatch until the responder sets done under the mutex. Any rejected
  // answer ends the benchmark.
  auto one_call = [&] {
    bool done = false, ok = false;
    Invocation inv;
    inv.command = "print_raw";
    inv.args = args;
    inv.responder = Responder([&](bool good, Json) {
      std::lock_guard lock(m);
      ok = good;
      done = true;
      cv.notify_all();
    });
    auto start = Clock::now();
    dispatcher.dispatch(std::move(inv));
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
    auto us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (!ok) {
      std::fprintf(stderr, "print_raw was rejected\n");
      std::exit(1);
    }
    return us;
  };

  // This is the floor: the same connect, send and close with no dispatcher or worker in between.
  auto bare_send = [&] {
    auto start = Clock::now();
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto sa = address_of(ip);
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) std::exit(1);
    send(fd, label.data(), label.size(), MSG_NOSIGNAL);
    close(fd);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  };

  // One hundred call and send pairs warm up the pool, the sockets and the caches, and their times
  // are discarded.
  for (int i = 0; i < 100; ++i) one_call(), bare_send();
  std::vector<double> call_us, bare_us;
  // Calls and bare sends alternate so both series run under the same conditions.
  for (int i = 0; i < iterations; ++i) {
    call_us.push_back(one_call());
    bare_us.push_back(bare_send());
  }
  std::printf("print_raw, %zu-byte label to %s:9100, %d calls\n", label.size(), ip.c_str(), iterations);
  print("print_raw through the dispatcher", stats(call_us));
  print("bare loopback connect, send, close", stats(bare_us));
  pool.wait_idle();
  return 0;
}
