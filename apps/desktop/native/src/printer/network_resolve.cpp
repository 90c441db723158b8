// Host names and address literals to socket addresses, the same on POSIX
// sockets and Winsock; only the headers differ.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include "printer/network_resolve.h"

namespace ulmora::printer {
namespace {

template <typename Sockaddr>
Endpoint endpoint_of(const Sockaddr& address) {
  return Endpoint{std::string(reinterpret_cast<const char*>(&address), sizeof address)};
}

}  // namespace

std::optional<std::vector<Endpoint>> resolve_endpoints(const std::string& host, std::uint16_t port) {
  // A text with a NUL in it would reach the resolver cut short and name
  // another machine; it names none.
  if (host.find('\0') != std::string::npos) return std::nullopt;
  // Windows' resolver takes what the Linux one refuses: an empty text names
  // this computer, and an address in brackets ("[::1]", as a URL writes it)
  // is taken as the address. Neither is a host name or an address literal,
  // so neither names a printer, whichever the platform.
  if (host.empty() || host.find_first_of("[]") != std::string::npos) return std::nullopt;

  sockaddr_in v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    return std::vector<Endpoint>{endpoint_of(v4)};
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    return std::vector<Endpoint>{endpoint_of(v6)};
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return std::nullopt;
  std::vector<Endpoint> out;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    out.push_back(Endpoint{std::string(reinterpret_cast<const char*>(a->ai_addr), a->ai_addrlen)});
  }
  freeaddrinfo(found);
  return out;
}

}  // namespace ulmora::printer
