// The HTTP client on Windows: WinHTTP, in its blocking mode, on the worker
// that asks. TLS and the certificate checks are the system's (Schannel and
// its store), left at their defaults; the proxy is the user's.

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "lib/http.h"
#include "lib/text_windows.h"

namespace ulmora {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kMaxRedirects = 10;
constexpr DWORD kReadPiece = 64 * 1024;

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// WinHTTP's own errors (12001 and up) are worded in winhttp.dll's message
// table, not the system's.
std::string winhttp_message(DWORD code) {
  wchar_t* buffer = nullptr;
  HMODULE module = GetModuleHandleW(L"winhttp.dll");
  DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  if (module != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  DWORD n = FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n != 0 && buffer != nullptr) {
    std::wstring_view wide(buffer, n);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
      wide.remove_suffix(1);
    }
    text = win::narrow(wide);
  }
  if (buffer != nullptr) LocalFree(buffer);
  std::string number = "WinHTTP error " + std::to_string(static_cast<unsigned long>(code));
  return text.empty() ? number : text + " (" + number + ")";
}

// WinHTTP words a time-out as its own error; wine's passes the socket's on.
bool timed_out(DWORD code) { return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT || code == ERROR_TIMEOUT; }

HttpError failure(const std::string& what, DWORD code) {
  auto kind = timed_out(code) ? HttpError::Kind::timed_out : HttpError::Kind::transport;
  return HttpError(what + ": " + winhttp_message(code), kind);
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool protocol_allowed(const std::string& protocols, const std::string& scheme) {
  std::string_view rest = protocols;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    if (lower(std::string(rest.substr(0, comma))) == scheme) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

struct Url {
  std::string text;
  std::string scheme;  // lower case
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring target;  // path and query, as given
};

// The URL goes into the request line as it stands, so it may hold nothing
// that could end that line or be read as another part of the request.
Url parse_url(const std::string& text, const std::string& protocols) {
  std::size_t colon = text.find("://");
  std::string scheme = colon == std::string::npos ? "" : lower(text.substr(0, colon));
  if (scheme.empty() || !protocol_allowed(protocols, scheme) || (scheme != "http" && scheme != "https")) {
    throw HttpError("the protocol of " + text + " is not allowed (only " + protocols + ")");
  }
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F) throw HttpError("the URL " + text + " holds a character that a URL may not hold");
  }
  std::wstring wide = win::widen(text);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts))
    throw failure("the URL " + text + " cannot be read", GetLastError());
  Url url;
  url.text = text;
  url.scheme = scheme;
  url.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  url.port = parts.nPort;
  url.target.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  url.target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (url.host.empty()) throw HttpError("the URL " + text + " names no host");
  if (url.target.empty() || url.target[0] != L'/') url.target.insert(0, L"/");
  return url;
}

// "a/b/../c/./d" -> "a/c/d", as a browser reads a relative reference.
std::string remove_dot_segments(const std::string& path) {
  std::vector<std::string> kept;
  std::size_t at = 0;
  for (;;) {
    std::size_t slash = path.find('/', at);
    std::string segment = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    bool last = slash == std::string::npos;
    if (segment == "..") {
      if (kept.size() > 1) kept.pop_back();
      if (last) kept.emplace_back();
    } else if (segment == ".") {
      if (last) kept.emplace_back();
    } else {
      kept.push_back(segment);
    }
    if (last) break;
    at = slash + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < kept.size(); ++i) out += (i == 0 ? "" : "/") + kept[i];
  return out;
}

// A redirect's Location against the URL that answered it.
std::string resolve(const Url& base, const std::string& location) {
  std::size_t colon = location.find("://");
  std::size_t first_slash = location.find('/');
  if (colon != std::string::npos && colon < first_slash) return location;
  std::string origin = base.scheme + "://" + win::narrow(base.host);
  bool default_port = (base.scheme == "http" && base.port == 80) || (base.scheme == "https" && base.port == 443);
  if (base.host.find(L':') != std::wstring::npos && base.host[0] != L'[')
    origin = base.scheme + "://[" + win::narrow(base.host) + "]";
  if (!default_port) origin += ":" + std::to_string(base.port);
  if (location.rfind("//", 0) == 0) return base.scheme + ":" + location;
  if (!location.empty() && location[0] == '/') return origin + location;
  std::string path = win::narrow(base.target);
  if (!location.empty() && location[0] == '?') return origin + path.substr(0, path.find('?')) + location;
  path = path.substr(0, path.find('?'));
  std::string joined = path.substr(0, path.rfind('/') + 1) + location;
  std::size_t query = joined.find('?');
  return origin + remove_dot_segments(joined.substr(0, query)) +
         (query == std::string::npos ? "" : joined.substr(query));
}

// Nothing on this machine is reached through a proxy.
bool loopback(const std::wstring& host) {
  std::wstring h = host;
  for (wchar_t& c : h) c = static_cast<wchar_t>(towlower(c));
  return h == L"localhost" || h.rfind(L"127.", 0) == 0 || h == L"::1" || h == L"[::1]";
}

// The user's proxy settings as Internet Options keeps them.
struct ProxySettings {
  bool auto_detect = false;
  std::wstring config_url;
  std::wstring proxy;
  std::wstring bypass;

  static ProxySettings current() {
    ProxySettings out;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&ie)) return out;
    out.auto_detect = ie.fAutoDetect != FALSE;
    if (ie.lpszAutoConfigUrl) out.config_url = ie.lpszAutoConfigUrl;
    if (ie.lpszProxy) out.proxy = ie.lpszProxy;
    if (ie.lpszProxyBypass) out.bypass = ie.lpszProxyBypass;
    for (wchar_t* s : {ie.lpszAutoConfigUrl, ie.lpszProxy, ie.lpszProxyBypass}) {
      if (s) GlobalFree(s);
    }
    return out;
  }
};

// A session for one hop, through the proxy the user's settings give for
// its URL: automatic detection or a configuration script first, as the
// system's own programs do, else the named proxy. The proxy is given when the
// session is opened (wine takes it only there). No agent name: the caller's
// headers are all that is sent.
Handle open_session(const Url& url, const ProxySettings& proxy, Handle& lookup) {
  std::optional<std::wstring> name;
  std::wstring bypass;
  if (!loopback(url.host) && (proxy.auto_detect || !proxy.config_url.empty())) {
    if (!lookup) {
      lookup.reset(
          WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (proxy.auto_detect) {
      options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!proxy.config_url.empty()) {
      options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = proxy.config_url.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    std::wstring wide = win::widen(url.text);
    if (lookup && WinHttpGetProxyForUrl(lookup.get(), wide.c_str(), &options, &info)) {
      if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy) {
        name = info.lpszProxy;
        if (info.lpszProxyBypass) bypass = info.lpszProxyBypass;
      }
      if (info.lpszProxy) GlobalFree(info.lpszProxy);
      if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
    }
  }
  if (!name && !loopback(url.host) && !proxy.proxy.empty()) {
    name = proxy.proxy;
    bypass = proxy.bypass;
  }
  HINTERNET session =
      name ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, name->c_str(),
                         bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), 0)
           : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) throw failure("the HTTP client could not be created", GetLastError());
  return Handle(session);
}

std::optional<std::wstring> header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(size / sizeof(wchar_t));
  return value;
}

std::optional<std::uint64_t> content_length(HINTERNET request) {
  auto text = header(request, WINHTTP_QUERY_CONTENT_LENGTH);
  if (!text) return std::nullopt;
  std::string digits = win::narrow(*text);
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

bool is_redirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string too_large_text(std::uint64_t max_bytes) {
  return "the answer is larger than " + std::to_string(max_bytes) + " bytes";
}

// The request's time bounds, turned into the per-step time-outs WinHTTP has:
// every step may take no longer than what is left of the whole, and a read
// no longer than the low-speed window.
class Bounds {
 public:
  explicit Bounds(const HttpLimits& limits) : limits_(limits) {
    if (limits.total_timeout.count() > 0) deadline_ = Clock::now() + limits.total_timeout;
  }

  // Where a bound is not given, WinHTTP's own defaults stand.
  void before_connect(HINTERNET request) const {
    auto rest = left();
    std::optional<milliseconds> connect;
    if (limits_.connect_timeout.count() > 0) connect = limits_.connect_timeout;
    int connect_ms = to_int(shortest(connect, rest).value_or(milliseconds(60'000)));
    int send_ms = to_int(shortest(milliseconds(30'000), rest).value());
    auto read = shortest(read_bound(), rest);
    WinHttpSetTimeouts(request, connect_ms, connect_ms, send_ms, to_int(read.value_or(milliseconds(30'000))));
    if (read) set(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, *read);
  }

  void before_read(HINTERNET request) const {
    auto read = shortest(read_bound(), left());
    if (!read) return;
    set(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, *read);
    set(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, *read);
  }

  // After every step: the whole bound, and the average speed over each
  // low-speed window.
  void after_step(std::uint64_t bytes) {
    auto now = Clock::now();
    if (deadline_ && now >= *deadline_) {
      throw HttpError("the request timed out after " + std::to_string(limits_.total_timeout.count()) + " ms",
                      HttpError::Kind::timed_out);
    }
    if (limits_.low_speed_bytes == 0 || limits_.low_speed_time.count() <= 0) return;
    window_bytes_ += bytes;
    auto elapsed = now - window_start_;
    if (elapsed < limits_.low_speed_time) return;
    auto seconds = std::chrono::duration<double>(elapsed).count();
    if (static_cast<double>(window_bytes_) / seconds < static_cast<double>(limits_.low_speed_bytes)) {
      throw HttpError("the transfer was slower than " + std::to_string(limits_.low_speed_bytes) +
                          " bytes per second for " + std::to_string(limits_.low_speed_time.count()) + " seconds",
                      HttpError::Kind::timed_out);
    }
    window_start_ = now;
    window_bytes_ = 0;
  }

  // A WinHTTP time-out in words of the bound that set it.
  [[noreturn]] void fail(const std::string& what, DWORD code) {
    if (timed_out(code)) after_step(0);
    throw failure(what, code);
  }

 private:
  std::optional<milliseconds> left() const {
    if (!deadline_) return std::nullopt;
    auto rest = std::chrono::duration_cast<milliseconds>(*deadline_ - Clock::now());
    return std::max(rest, milliseconds(1));
  }
  std::optional<milliseconds> read_bound() const {
    if (limits_.low_speed_bytes == 0 || limits_.low_speed_time.count() <= 0) return std::nullopt;
    return std::chrono::duration_cast<milliseconds>(limits_.low_speed_time);
  }
  static std::optional<milliseconds> shortest(std::optional<milliseconds> a, std::optional<milliseconds> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
  }
  static int to_int(milliseconds ms) { return static_cast<int>(std::min<long long>(ms.count(), 0x7fffffff)); }
  static void set(HINTERNET request, DWORD option, milliseconds ms) {
    DWORD value = static_cast<DWORD>(to_int(ms));
    WinHttpSetOption(request, option, &value, sizeof(value));
  }

  const HttpLimits& limits_;
  std::optional<Clock::time_point> deadline_;
  Clock::time_point window_start_ = Clock::now();
  std::uint64_t window_bytes_ = 0;
};

class WinHttpClient final : public HttpClient {
 public:
  void get(const HttpRequest& request, HttpSink& sink) override {
    Bounds bounds(request.limits);
    ProxySettings proxy = ProxySettings::current();
    Handle lookup;  // for the proxy's automatic detection, when the user has it

    Url url = parse_url(request.url, request.protocols);
    for (int redirects = 0;; ++redirects) {
      // A session per hop: no connection, cookie or TLS session outlives
      // the request.
      Handle session = open_session(url, proxy, lookup);
      std::optional<std::string> location = exchange(session.get(), url, request, bounds, sink);
      if (!location) return;
      if (redirects == kMaxRedirects) {
        throw HttpError("more than " + std::to_string(kMaxRedirects) + " redirects followed");
      }
      // Every hop stays within the request's protocols.
      url = parse_url(resolve(url, *location), request.protocols);
    }
  }

 private:
  // One request and its answer. Returns where a followed redirect leads;
  // otherwise the answer has gone to the sink.
  std::optional<std::string> exchange(HINTERNET session, const Url& url, const HttpRequest& request, Bounds& bounds,
                                      HttpSink& sink) {
    Handle connection(WinHttpConnect(session, url.host.c_str(), url.port, 0));
    if (!connection) throw failure("could not reach " + url.text, GetLastError());
    // The target exactly as given (already checked for what a request line
    // may hold): WinHTTP would otherwise escape it its own way.
    DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
    if (url.scheme == "https") flags |= WINHTTP_FLAG_SECURE;
    Handle req(WinHttpOpenRequest(connection.get(), L"GET", url.target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!req) throw failure("could not make the request to " + url.text, GetLastError());
    HINTERNET r = req.get();

    // Redirects are followed here, so each hop is checked; no cookie is kept
    // and no credential offered.
    DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
    WinHttpSetOption(r, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof(features));
    for (const auto& [name, value] : request.headers) {
      std::wstring line = win::widen(name + ": " + value);
      if (!WinHttpAddRequestHeaders(r, line.c_str(), static_cast<DWORD>(line.size()),
                                    WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        throw failure("the header " + name + " cannot be sent", GetLastError());
      }
    }

    bounds.before_connect(r);
    if (!WinHttpSendRequest(r, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
      bounds.fail("could not send the request to " + url.text, GetLastError());
    }
    bounds.after_step(0);
    bounds.before_read(r);
    if (!WinHttpReceiveResponse(r, nullptr)) bounds.fail("no answer from " + url.text, GetLastError());
    bounds.after_step(0);

    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(r, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      throw failure("the answer from " + url.text + " has no status", GetLastError());
    }
    if (request.follow_redirects && is_redirect(status)) {
      if (auto location = header(r, WINHTTP_QUERY_LOCATION)) return win::narrow(*location);
    }

    std::uint64_t max_bytes = request.limits.max_body_bytes;
    std::optional<std::uint64_t> announced = content_length(r);
    if (!sink.on_response(static_cast<long>(status), announced)) throw HttpAborted();
    // After the sink: it may have its own, more telling reason to refuse.
    // Refused before a byte of the body is kept.
    if (announced && *announced > max_bytes) throw HttpError(too_large_text(max_bytes), HttpError::Kind::too_large);

    std::string piece(kReadPiece, '\0');
    std::uint64_t received = 0;
    for (;;) {
      bounds.before_read(r);
      DWORD got = 0;
      if (!WinHttpReadData(r, piece.data(), kReadPiece, &got)) {
        bounds.fail("reading the answer from " + url.text + " failed", GetLastError());
      }
      if (got == 0) return std::nullopt;
      if (!sink.on_data(std::string_view(piece.data(), got))) throw HttpAborted();
      // Whatever the sink does with it, no answer grows past the cap: an
      // endless body is stopped one piece after it.
      received += got;
      if (received > max_bytes) throw HttpError(too_large_text(max_bytes), HttpError::Kind::too_large);
      bounds.after_step(got);
    }
  }
};

}  // namespace

std::unique_ptr<HttpClient> make_http_client(HttpClientOptions options) {
  // Trust and routing overrides exist for the Linux tests' TLS stand-ins;
  // here the system's store and the URL's own host are all there is.
  if (!options.ca_file.empty()) throw HttpError("the Windows HTTP client trusts only the system's certificate store");
  if (!options.connect_to.empty()) throw HttpError("the Windows HTTP client connects only to the URL's own host");
  return std::make_unique<WinHttpClient>();
}

}  // namespace ulmora
