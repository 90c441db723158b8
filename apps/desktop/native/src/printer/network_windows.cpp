// TCP to network label printers over Winsock.

#include <winsock2.h>
#include <ws2tcpip.h>

#include "printer/errors_windows.h"
#include "printer/network.h"
#include "printer/network_resolve.h"

#include <cstring>

namespace ulmora::printer {
namespace {

// WSAStartup runs once per process, on the first call. A failed start is not retried, and the
// socket calls that follow report their own errors.
void start_winsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

// Formats the thread's last Winsock error in the same "(os error N)" form as POSIX.
std::string socket_error() { return win::os_error(static_cast<DWORD>(WSAGetLastError())); }

class SocketConnection final : public Connection {
 public:
  explicit SocketConnection(SOCKET s) : s_(s) {}
  ~SocketConnection() override { closesocket(s_); }

  std::optional<std::string> set_send_timeout(std::chrono::milliseconds timeout) override {
    // Winsock takes the send time-out as whole milliseconds in a DWORD, not as a timeval.
    DWORD ms = static_cast<DWORD>(timeout.count());
    if (setsockopt(s_, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) != 0) {
      return socket_error();
    }
    return std::nullopt;
  }

  std::optional<std::string> write_all(std::string_view bytes) override {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      // send takes an int length, so each call is capped at 0x7fffffff bytes, and a larger buffer
      // goes out over several rounds.
      int n = send(s_, p, static_cast<int>(left > 0x7fffffff ? 0x7fffffff : left), 0);
      if (n == SOCKET_ERROR) return socket_error();
      if (n == 0) return std::string("failed to write whole buffer");
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return std::nullopt;
  }

 private:
  SOCKET s_;
};

class SocketConnector final : public NetworkConnector {
 public:
  std::optional<std::vector<Endpoint>> resolve(const std::string& host, std::uint16_t port) override {
    // Winsock is started first because resolve_endpoints needs it running.
    start_winsock();
    return resolve_endpoints(host, port);
  }

  Connected connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) override {
    start_winsock();
    sockaddr_storage address{};
    // The address bytes must hold at least the family field and must fit in sockaddr_storage.
    if (endpoint.raw.size() < sizeof(ADDRESS_FAMILY) || endpoint.raw.size() > sizeof address) {
      return {nullptr, win::os_error(WSAEINVAL)};
    }
    std::memcpy(&address, endpoint.raw.data(), endpoint.raw.size());
    SOCKET s = socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return {nullptr, socket_error()};
    auto fail = [s](std::string error) {
      closesocket(s);
      return Connected{nullptr, std::move(error)};
    };
    u_long nonblocking = 1;
    // Non-blocking mode makes connect return WSAEWOULDBLOCK at once, so select can bound the wait.
    if (ioctlsocket(s, FIONBIO, &nonblocking) != 0) return fail(socket_error());
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), static_cast<int>(endpoint.raw.size())) != 0) {
      if (WSAGetLastError() != WSAEWOULDBLOCK) return fail(socket_error());
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      timeval tv{static_cast<long>(timeout.count() / 1000), static_cast<long>((timeout.count() % 1000) * 1000)};
      // Winsock ignores select's first argument. There is one wait with the whole time-out; when
      // it ends, SO_ERROR tells a finished connect from a failed one.
      int ready = select(0, nullptr, &writable, &failed, &tv);
      if (ready == SOCKET_ERROR) return fail(socket_error());
      // Nothing became ready before the time-out ran out.
      if (ready == 0) return fail("connection timed out");
      int error = 0;
      int size = sizeof error;
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) return fail(socket_error());
      if (error != 0) return fail(win::os_error(static_cast<DWORD>(error)));
    }
    // Back to blocking, so that the send time-out governs the writes.
    u_long blocking = 0;
    if (ioctlsocket(s, FIONBIO, &blocking) != 0) return fail(socket_error());
    return {std::make_unique<SocketConnection>(s), {}};
  }
};

}  // namespace

// This connector takes no clock, because select keeps the connect time-out itself.
std::shared_ptr<NetworkConnector> make_socket_connector() { return std::make_shared<SocketConnector>(); }

}  // namespace ulmora::printer
