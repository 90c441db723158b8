// TCP to network label printers over POSIX sockets.

#include "printer/clock.h"
#include "printer/network.h"
#include "printer/network_resolve.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ulmora::printer {
namespace {

// Formats errors in the form the NetworkConnector contract gives: the system's text, then the
// numeric code.
std::string os_error(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

class SocketConnection final : public Connection {
 public:
  explicit SocketConnection(int fd) : fd_(fd) {}
  // The connection owns fd_ and closes it when destroyed.
  ~SocketConnection() override { ::close(fd_); }

  std::optional<std::string> set_send_timeout(std::chrono::milliseconds timeout) override {
    timeval tv{};
    // Splits the milliseconds into seconds and microseconds: 2500 ms gives tv_sec 2 and tv_usec
    // 500000.
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return os_error(errno);
    return std::nullopt;
  }

  std::optional<std::string> write_all(std::string_view bytes) override {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // send may take fewer bytes than asked, so the loop advances past what was written until
    // nothing is left.
    while (left > 0) {
      // MSG_NOSIGNAL: a printer that hangs up must give an error text, not
      // end the program with SIGPIPE.
      ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
      if (n < 0) {
        // A signal interrupted the send before any byte went out, so the same bytes are sent
        // again.
        if (errno == EINTR) continue;
        return os_error(errno);
      }
      // A send that takes zero bytes is treated as a failure rather than retried, so the loop
      // cannot spin forever.
      if (n == 0) return std::string("failed to write whole buffer");
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return std::nullopt;
  }

 private:
  int fd_;
};

class SocketConnector final : public NetworkConnector {
 public:
  explicit SocketConnector(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

  std::optional<std::vector<Endpoint>> resolve(const std::string& host, std::uint16_t port) override {
    return resolve_endpoints(host, port);
  }

  Connected connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) override {
    sockaddr_storage address{};
    // The bytes must hold at least the family field and must fit in sockaddr_storage. Otherwise
    // the result is EINVAL's text.
    if (endpoint.raw.size() < sizeof(sa_family_t) || endpoint.raw.size() > sizeof address) {
      return {nullptr, os_error(EINVAL)};
    }
    std::memcpy(&address, endpoint.raw.data(), endpoint.raw.size());
    const auto length = static_cast<socklen_t>(endpoint.raw.size());

    // The socket is non-blocking so that connect returns at once with EINPROGRESS, and the wait
    // for it can be bounded.
    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {nullptr, os_error(errno)};
    // After the socket exists, every failure goes through this lambda, so the descriptor is closed
    // on each error path.
    auto fail = [fd](std::string error) {
      ::close(fd);
      return Connected{nullptr, std::move(error)};
    };

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      if (errno != EINPROGRESS) return fail(os_error(errno));
      // The deadline is measured on clock_, so a fake clock decides when the time-out is reached.
      const auto deadline = clock_->now() + timeout;
      for (;;) {
        // Rounding up keeps a part-millisecond remainder alive: 0.4 ms left becomes 1 ms for poll
        // instead of 0, which would give up early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_->now());
        if (left.count() <= 0) return fail("connection timed out");
        pollfd pfd{fd, POLLOUT, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0) {
          if (errno == EINTR) continue;
          return fail(os_error(errno));
        }
        if (ready == 0) continue;  // the clock tells whether the time is up
        int error = 0;
        socklen_t size = sizeof error;
        // Once the socket is writable, SO_ERROR holds the outcome of the connect.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return fail(os_error(errno));
        if (error != 0) return fail(os_error(error));
        // A hang-up with no error set still counts as a failed connect.
        if (pfd.revents & POLLHUP) return fail("no error set after POLLHUP");
        break;
      }
    }
    // Back to blocking, so that the send time-out governs the writes.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(os_error(errno));
    return {std::make_unique<SocketConnection>(fd), {}};
  }

 private:
  std::shared_ptr<Clock> clock_;
};

}  // namespace

// Without a clock argument, the real SteadyClock keeps the connect time-out.
std::shared_ptr<NetworkConnector> make_socket_connector() {
  return make_socket_connector(std::make_shared<SteadyClock>());
}

std::shared_ptr<NetworkConnector> make_socket_connector(std::shared_ptr<Clock> clock) {
  return std::make_shared<SocketConnector>(std::move(clock));
}

}  // namespace ulmora::printer
