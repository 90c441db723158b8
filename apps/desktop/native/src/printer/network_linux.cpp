// TCP to network label printers over POSIX sockets.

#include "printer/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ulmora::printer {
namespace {

std::string os_error(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

template <typename Sockaddr>
Endpoint endpoint_of(const Sockaddr& address) {
  return Endpoint{std::string(reinterpret_cast<const char*>(&address), sizeof address)};
}

class SocketConnection final : public Connection {
 public:
  explicit SocketConnection(int fd) : fd_(fd) {}
  ~SocketConnection() override { ::close(fd_); }

  std::optional<std::string> set_send_timeout(std::chrono::milliseconds timeout) override {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return os_error(errno);
    return std::nullopt;
  }

  std::optional<std::string> write_all(std::string_view bytes) override {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      // MSG_NOSIGNAL: a printer that hangs up must give an error text, not
      // end the program with SIGPIPE.
      ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return os_error(errno);
      }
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
  std::optional<std::vector<Endpoint>> resolve(const std::string& host, std::uint16_t port) override {
    // A text with a NUL in it would reach the resolver cut short and name
    // another machine; it names none.
    if (host.find('\0') != std::string::npos) return std::nullopt;

    sockaddr_in v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
      v4.sin_family = AF_INET;
      v4.sin_port = htons(port);
      return std::vector<Endpoint>{endpoint_of(v4)};
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(port);
      return std::vector<Endpoint>{endpoint_of(v6)};
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return std::nullopt;
    std::vector<Endpoint> out;
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
      out.push_back(Endpoint{std::string(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen)});
    }
    ::freeaddrinfo(found);
    return out;
  }

  Connected connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) override {
    sockaddr_storage address{};
    if (endpoint.raw.size() < sizeof(sa_family_t) || endpoint.raw.size() > sizeof address) {
      return {nullptr, os_error(EINVAL)};
    }
    std::memcpy(&address, endpoint.raw.data(), endpoint.raw.size());
    const auto length = static_cast<socklen_t>(endpoint.raw.size());

    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return {nullptr, os_error(errno)};
    auto fail = [fd](std::string error) {
      ::close(fd);
      return Connected{nullptr, std::move(error)};
    };

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      if (errno != EINPROGRESS) return fail(os_error(errno));
      const auto deadline = std::chrono::steady_clock::now() + timeout;
      for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return fail("connection timed out");
        pollfd pfd{fd, POLLOUT, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0) {
          if (errno == EINTR) continue;
          return fail(os_error(errno));
        }
        if (ready == 0) return fail("connection timed out");
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return fail(os_error(errno));
        if (error != 0) return fail(os_error(error));
        if (pfd.revents & POLLHUP) return fail("no error set after POLLHUP");
        break;
      }
    }
    // Back to blocking, so that the send time-out governs the writes.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(os_error(errno));
    return {std::make_unique<SocketConnection>(fd), {}};
  }
};

}  // namespace

std::shared_ptr<NetworkConnector> make_socket_connector() { return std::make_shared<SocketConnector>(); }

}  // namespace ulmora::printer
