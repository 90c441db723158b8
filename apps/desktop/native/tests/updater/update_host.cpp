/*
 * Serves fixed answers over HTTPS or plain HTTP on a loopback port that the system picks. The
 * constructor binds and listens, then starts an acceptor thread running serve(). serve() starts
 * one worker thread per connection, each running handle(). handle() reads the request head,
 * records it, looks up the path and writes the stored answer, which may be stalled or sent in
 * pieces. routes_, requests_ and workers_ are shared between these threads under mutex_. The
 * destructor stops the acceptor before joining the workers, then frees the TLS context and removes
 * the temporary folder.
 */
#include "update_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ulmora::testing {
namespace {

// A self-signed certificate for 127.0.0.1, valid for a day.
void make_certificate(SSL_CTX* ctx, const std::string& pem_path) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  // The value 2 means an X.509 version 3 certificate, which the extensions added below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Valid from an hour back, so that a small clock difference does not make the certificate not
  // yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  // The IP subject alternative name lets a client that checks the host by address accept it.
  // CA:TRUE lets the same certificate serve as the trusted authority written to ca_file.
  for (auto [nid, value] :
       {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  X509_sign(cert, key, EVP_sha256());
  SSL_CTX_use_certificate(ctx, cert);
  SSL_CTX_use_PrivateKey(ctx, key);
  // The PEM file holds only the certificate; the private key stays in the context.
  FILE* f = std::fopen(pem_path.c_str(), "w");
  PEM_write_X509(f, cert);
  std::fclose(f);
  X509_free(cert);
  EVP_PKEY_free(key);
}

// Header names are stored in lower case, so a test can look them up whatever case the client sent.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Unknown status codes get the generic phrase "Status"; only the number in front of it varies.
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

UpdateHost::UpdateHost(bool tls) : tls_(tls) {
  // A client that gave up closes its end; writing to it must fail, not end
  // the test program (OpenSSL writes with plain write()).
  signal(SIGPIPE, SIG_IGN);
  // mkdtemp fills in the X characters of the buffer in place, and dir_ takes a copy of the result.
  char tmpl[] = "/tmp/ulmora-update-host-XXXXXX";
  dir_ = mkdtemp(tmpl);
  if (tls_) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    ca_file_ = dir_ + "/host.pem";
    make_certificate(ctx, ca_file_);
    ctx_ = ctx;
  }
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port. getsockname reads the chosen port back into port_,
  // which url() uses.
  addr.sin_port = 0;
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_fd_, 16) != 0) {
    throw std::runtime_error("the update host could not listen");
  }
  socklen_t len = sizeof addr;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, after ctx_, listen_fd_ and port_ are set, so serve() and handle() only ever see
  // them ready.
  acceptor_ = std::thread([this] { serve(); });
}

UpdateHost::~UpdateHost() {
  // serve() checks stopping_ at least every 100 ms. Shutting the socket down also makes a waiting
  // poll return at once.
  stopping_ = true;
  shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  close(listen_fd_);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    // The acceptor is already joined, so no worker can be added now. The workers are swapped out
    // and joined outside the lock, because each handle() takes mutex_ to record its request, and
    // joining while holding the lock could wait forever.
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  if (ctx_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  if (!ca_file_.empty()) std::remove(ca_file_.c_str());
  rmdir(dir_.c_str());
}

void UpdateHost::route(const std::string& path, Response response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

std::string UpdateHost::url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<UpdateHost::Request> UpdateHost::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void UpdateHost::serve() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The poll timeout makes the loop recheck stopping_; a timeout or an error simply loops.
    if (poll(&p, 1, 100) <= 0) continue;
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    workers_.emplace_back([this, fd] { handle(fd); });
  }
}

void UpdateHost::handle(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      close(fd);
      return;
    }
  }
  // read_some and write_all hide whether the connection uses TLS. The plain path uses send with
  // MSG_NOSIGNAL, so a closed peer gives an error instead of a signal.
  auto read_some = [&](char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : static_cast<int>(::read(fd, buf, n)); };
  auto write_all = [&](std::string_view data) {
    while (!data.empty()) {
      int n = ssl ? SSL_write(ssl, data.data(), static_cast<int>(data.size()))
                  : static_cast<int>(::send(fd, data.data(), data.size(), MSG_NOSIGNAL));
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  };

  std::string head;
  char buf[4096];
  // Reads until the blank line that ends the head; any body is ignored. A closed or failing
  // connection ends the loop with whatever has arrived.
  while (head.find("\r\n\r\n") == std::string::npos) {
    int n = read_some(buf, sizeof buf);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  Request request;
  std::size_t line_end = head.find("\r\n");
  std::string first = head.substr(0, line_end);
  // The first and last spaces bound the path: in "GET /path HTTP/1.1", sp1 is 3 and sp2 is 9,
  // giving substr(4, 5) = "/path". With only one space, sp1 equals sp2, so method and path stay
  // empty and the request gets 404.
  std::size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  if (sp1 != std::string::npos && sp2 > sp1) {
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
  }
  // Without any CRLF, header parsing starts at the end and reads nothing.
  std::size_t at = line_end == std::string::npos ? head.size() : line_end + 2;
  while (at < head.size()) {
    std::size_t end = head.find("\r\n", at);
    // An empty line (end == at) ends the headers, as does a line with no CRLF.
    if (end == std::string::npos || end == at) break;
    std::string line = head.substr(at, end - at);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      request.headers[lower(line.substr(0, colon))] = value;
    }
    at = end + 2;
  }

  Response response;
  {
    std::lock_guard lock(mutex_);
    // Every request is recorded, including those for unknown paths, before any answer is written.
    requests_.push_back(request);
    auto it = routes_.find(request.path);
    if (it != routes_.end()) {
      // The answer is copied under the lock, so a route() call made meanwhile cannot change it
      // halfway through.
      response = it->second;
    } else {
      response.status = 404;
      response.body = "not found";
    }
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  // One request per connection. When Content-Length is left out, closing the connection marks the
  // end of the body.
  out += "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  // A 204 answer never gets a Content-Length header or a body, even if the route holds one.
  if (response.content_length && response.status != 204) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  out += "\r\n";
  bool ok = write_all(out);
  // The stall falls after the head and before the body, so a client sees the headers and then
  // waits.
  if (ok && response.stall.count() > 0) {
    // Sleep in slices so that a host being torn down does not wait long.
    auto until = std::chrono::steady_clock::now() + response.stall;
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (ok && response.status != 204) {
    std::string_view body = response.body;
    // A piece of 0 sends the whole body in one write. Otherwise the body goes out in pieces with 2
    // ms between them: a 10-byte body with piece 4 goes out as 4, 4 and 2 bytes.
    std::size_t piece = response.piece == 0 ? body.size() : response.piece;
    while (ok && !body.empty()) {
      std::size_t n = std::min(piece, body.size());
      ok = write_all(body.substr(0, n));
      body.remove_prefix(n);
      if (response.piece != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (ssl != nullptr) {
    // The TLS session is closed before the socket is shut down.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace ulmora::testing
