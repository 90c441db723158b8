#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::printer {

class Clock;

// One resolved socket address, kept as the raw bytes of the platform's
// sockaddr so that this header stays free of socket headers.
struct Endpoint {
  std::string raw;
};

// An open TCP connection; closing it is the destructor's job.
class Connection {
 public:
  virtual ~Connection() = default;
  // Each returns the operating system's text of a failure, or nothing.
  virtual std::optional<std::string> set_send_timeout(std::chrono::milliseconds timeout) = 0;
  virtual std::optional<std::string> write_all(std::string_view bytes) = 0;
};

// TCP as the printer code needs it. Failure texts follow the form
// "{system message} (os error {code})"; a connect that runs out of time reads
// "connection timed out".
class NetworkConnector {
 public:
  virtual ~NetworkConnector() = default;

  // The system resolver's addresses for (host, port), in its order; nothing
  // when the host does not resolve (unknown name, malformed text, empty). An
  // IP address literal is taken without a lookup.
  virtual std::optional<std::vector<Endpoint>> resolve(const std::string& host, std::uint16_t port) = 0;

  struct Connected {
    std::unique_ptr<Connection> connection;  // null on failure
    std::string error;
  };
  virtual Connected connect(const Endpoint& endpoint, std::chrono::milliseconds timeout) = 0;
};

// The platform's sockets (POSIX or Winsock).
std::shared_ptr<NetworkConnector> make_socket_connector();

#ifndef _WIN32
// POSIX sockets whose connect keeps its time-out on `clock`: it gives up at
// the first reading at or past the limit.
std::shared_ptr<NetworkConnector> make_socket_connector(std::shared_ptr<Clock> clock);
#endif

}  // namespace ulmora::printer
