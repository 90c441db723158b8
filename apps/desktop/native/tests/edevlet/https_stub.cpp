/*
 * Builds a throwaway certificate authority with OpenSSL and runs a loopback TLS server on one
 * background thread. TestPki makes a self-signed P-256 CA and writes its PEM into a fresh temp
 * directory for clients to trust. It signs server certificates for a DNS name on demand. HttpsStub
 * loads one such identity, binds a kernel-chosen loopback port, and its thread accepts connections
 * one at a time. Each connection gets a handshake, one request read up to the blank line, a
 * recorded copy, and whatever the handler's StubReply asks for. The destructor sets stop_ and
 * joins the thread before closing the listener and freeing the context, so serve never sees either
 * torn down.
 */
#include "https_stub.h"

#include "../support/patience.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace ulmora::testing {

namespace {

// Dumps OpenSSL's error queue to stderr before throwing, so a failed setup step shows the
// library's own reason next to the short label.
void check(bool ok, const char* what) {
  if (!ok) {
    ERR_print_errors_fp(stderr);
    throw std::runtime_error(what);
  }
}

// The context gets both issuer and subject because the "keyid" value for an authority key
// identifier reads the issuer, and "hash" for a subject key identifier reads the subject.
// X509_add_ext keeps its own copy, so the built extension is freed here.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Without an issuer, the certificate is self-signed: its issuer name is its own subject, it is
// signed with its own key, and it is marked as a CA. With an issuer, it is a server certificate:
// not a CA, serverAuth only, and the CN repeated as a DNS subjectAltName, which is what hostname
// checks read. Validity runs from one hour back to one day ahead.
X509* make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key, long serial) {
  X509* cert = X509_new();
  // Version value 2 means X.509 v3, the version that carries extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : cert;
  if (!issuer) {
    add_ext(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_ext(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    add_ext(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
    add_ext(cert, signer, NID_key_usage, "critical,digitalSignature");
    add_ext(cert, signer, NID_ext_key_usage, "serverAuth");
    add_ext(cert, signer, NID_subject_alt_name, ("DNS:" + cn).c_str());
    add_ext(cert, signer, NID_authority_key_identifier, "keyid");
  }
  check(X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) > 0, "sign");
  return cert;
}

// BIO_get_mem_data only points into the BIO's buffer, so the bytes are copied into the string
// before the BIO is freed.
std::string pem_of(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return out;
}

std::string pem_of(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return out;
}

}  // namespace

TestPki::TestPki() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  check(key != nullptr, "CA key");
  X509* cert = make_cert(key, "Ulmora Test CA", nullptr, nullptr, 1);
  // The header keeps these as void*; each use casts them back to the OpenSSL type, and the
  // destructor frees both.
  ca_key_ = key;
  ca_cert_ = cert;
  // mkdtemp rewrites the XXXXXX in place, so tmpl holds the real directory name afterward. Only
  // the CA certificate goes to disk; every key stays in memory.
  char tmpl[] = "/tmp/ulmora-pki.XXXXXX";
  check(mkdtemp(tmpl) != nullptr, "temp dir");
  dir_ = tmpl;
  ca_file_ = dir_ + "/ca.pem";
  FILE* f = std::fopen(ca_file_.c_str(), "w");
  check(f != nullptr, "ca file");
  std::string pem = pem_of(cert);
  std::fwrite(pem.data(), 1, pem.size(), f);
  std::fclose(f);
}

TestPki::~TestPki() {
  X509_free(static_cast<X509*>(ca_cert_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(ca_key_));
  std::filesystem::remove_all(dir_);
}

// The serial counter is function-static, so serials rise from 101 across every TestPki in the
// process, apart from the CA's 1. The returned strings hold the PEM text, so the OpenSSL objects
// are freed before returning.
TestPki::Identity TestPki::issue(const std::string& dns_name) {
  static long serial = 100;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  check(key != nullptr, "server key");
  X509* cert = make_cert(key, dns_name, static_cast<X509*>(ca_cert_), static_cast<EVP_PKEY*>(ca_key_), ++serial);
  Identity id{pem_of(cert), pem_of(key)};
  X509_free(cert);
  EVP_PKEY_free(key);
  return id;
}

HttpsStub::HttpsStub(const TestPki::Identity& identity, Handler handler) : handler_(std::move(handler)) {
  // The client hangs up on an endless body; that must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  check(ctx != nullptr, "SSL_CTX");
  BIO* cbio = BIO_new_mem_buf(identity.cert_pem.data(), static_cast<int>(identity.cert_pem.size()));
  X509* cert = PEM_read_bio_X509(cbio, nullptr, nullptr, nullptr);
  BIO_free(cbio);
  BIO* kbio = BIO_new_mem_buf(identity.key_pem.data(), static_cast<int>(identity.key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(kbio, nullptr, nullptr, nullptr);
  BIO_free(kbio);
  // The context takes its own references to the certificate and key, which is why the local ones
  // are freed right after.
  check(SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1, "server identity");
  X509_free(cert);
  EVP_PKEY_free(key);
  ctx_ = ctx;

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Port 0 lets the kernel pick a free loopback port; getsockname reads it back for port(). The
  // thread starts last, once every member serve uses is set.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  check(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  check(::listen(listener_, 16) == 0, "listen");
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

HttpsStub::~HttpsStub() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::vector<std::string> HttpsStub::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string HttpsStub::response(int status, const std::string& body, const std::string& extra_headers) {
  return "HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body;
}

// Polls with a 50 ms timeout instead of blocking in accept, so stop_ is seen promptly. Connections
// are served one after another on this thread, so a stalled reply holds back later clients until
// stop.
void HttpsStub::serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counts every accepted socket, including ones whose handshake fails or that send no request.
    ++connections_;
    handle(fd);
    ::close(fd);
  }
}

void HttpsStub::handle(int fd) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  // Only a client that hangs is waited out; a slow one is waited for.
  timeval tv{static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(patience()).count()), 0};
  // Both timeouts are patience() in whole seconds.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    return;
  }
  std::string request;
  char buf[4096];
  // Stops at the header terminator, so a request body is not awaited. Bytes that arrived in the
  // same read past the blank line stay in the recorded request.
  while (request.find("\r\n\r\n") == std::string::npos) {
    int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  // A client that refused the certificate hangs up without a request; with
  // TLS 1.3 that only shows once the handshake is over on this side.
  if (request.empty()) {
    SSL_free(ssl);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  StubReply reply = handler_(request);
  if (reply.stall) {
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else if (reply.endless) {
    // The chunk-size line is hex: 4000 means 0x4000 = 16384 bytes of 'a'. The loop ends when stop_
    // is set or a write fails, which is how a client hanging up ends it.
    std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    SSL_write(ssl, head.data(), static_cast<int>(head.size()));
    std::string chunk = "4000\r\n" + std::string(0x4000, 'a') + "\r\n";
    while (!stop_ && SSL_write(ssl, chunk.data(), static_cast<int>(chunk.size())) > 0) {
    }
  } else {
    SSL_write(ssl, reply.raw.data(), static_cast<int>(reply.raw.size()));
    // Sends close_notify after the reply; the stall and endless paths never reach this.
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}

}  // namespace ulmora::testing
