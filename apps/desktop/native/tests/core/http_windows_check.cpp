// The WinHTTP client under wine, against a plain HTTP host on loopback in
// this process: status and body, the headers sent, the size cap, the time
// bounds, the protocols a request may use and redirects.
// Prints "ok <case>" or "not ok <case>: <why>".

#include <functional>
#include <iostream>
#include <optional>

#include "lib/http.h"

#include "../support/loopback_http_windows.h"
#include "../support/patience.h"

using namespace ulmora;
using ulmora::testing::LoopbackHttp;

namespace {

// Counts failed checks across all cases. main turns any nonzero count into exit status 1.
int failures = 0;

// Prints one line per case. The reason is appended only for a failure with a non-empty why, and
// each failure increments failures.
void check(const std::string& name, bool ok, const std::string& why = "") {
  std::cout << (ok ? "ok " : "not ok ") << name << (ok || why.empty() ? "" : ": " + why) << std::endl;
  if (!ok) ++failures;
}

// What one GET came to: the head and body the sink saw, or the failure.
struct Outcome {
  // Stays 0 when no response head reached the sink, which the redirect-to-ftp case relies on.
  long status = 0;
  std::optional<std::uint64_t> length;
  std::string body;
  // Set only when the client throws HttpAborted, as it does after a sink callback returns false.
  bool aborted = false;
  // Empty when get returned normally; otherwise the kind carried by the thrown HttpError.
  std::optional<HttpError::Kind> error;
  std::string error_text;

  // Aborted is reported first, then an error with its kind as an integer, else the status and body
  // size.
  std::string describe() const {
    if (aborted) return "aborted";
    if (error) return "error (" + std::to_string(static_cast<int>(*error)) + "): " + error_text;
    return "status " + std::to_string(status) + ", " + std::to_string(body.size()) + " bytes";
  }
};

// Copies the response head and every body piece into an Outcome the caller owns, which must
// outlive the Recorder.
class Recorder final : public HttpSink {
 public:
  explicit Recorder(Outcome& out, std::function<bool(std::string_view)> on_piece = nullptr)
      : out_(out), on_piece_(std::move(on_piece)) {}
  // Always returns true, so the body of any status is read; the 404 case needs the error body to
  // arrive.
  bool on_response(long status, std::optional<std::uint64_t> length) override {
    out_.status = status;
    out_.length = length;
    return true;
  }
  // Appends before consulting on_piece_, so a callback that stops the transfer still leaves its
  // piece in the body. Without a callback every piece continues.
  bool on_data(std::string_view piece) override {
    out_.body.append(piece);
    return on_piece_ ? on_piece_(piece) : true;
  }

 private:
  Outcome& out_;
  std::function<bool(std::string_view)> on_piece_;
};

// Runs one GET on a freshly made client and turns HttpAborted and HttpError into Outcome fields.
// Any other exception leaves main.
Outcome get(HttpRequest request, std::function<bool(std::string_view)> on_piece = nullptr) {
  Outcome out;
  Recorder sink(out, std::move(on_piece));
  try {
    make_http_client()->get(request, sink);
  } catch (const HttpAborted&) {
    out.aborted = true;
  } catch (const HttpError& e) {
    out.error = e.kind();
    out.error_text = e.what();
  }
  return out;
}

// Sets only status and body; every other response field keeps LoopbackHttp's defaults.
LoopbackHttp::Response answer(int status, std::string body) {
  LoopbackHttp::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

// Location is the only header and is sent exactly as given, relative or absolute.
LoopbackHttp::Response redirect(int status, const std::string& location, std::string body = "") {
  LoopbackHttp::Response response = answer(status, std::move(body));
  response.headers = {{"Location", location}};
  return response;
}

// The user's proxy as Internet Options keeps it (the binary value WinHTTP
// reads), put back as it was when the case is done. The suite runs this in a
// throw-away wine prefix.
class UserProxy {
 public:
  // Opens or creates the Connections key and saves any existing value for the destructor before
  // writing a blob that names proxy.
  explicit UserProxy(const std::string& proxy) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = 0;
    // A null buffer only asks for the size. previous_ is filled only when the value exists, which
    // tells the destructor to restore it rather than delete it.
    if (RegQueryValueExW(key_, kValue, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      previous_.emplace(size, '\0');
      RegQueryValueExW(key_, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(previous_->data()), &size);
    }
    std::string blob;
    // Appends each DWORD as its raw bytes in the machine's order.
    auto number = [&](DWORD v) { blob.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
    number(0x46);  // the format's version
    number(1);     // the change counter
    number(0x3);   // direct, and a named proxy
    number(static_cast<DWORD>(proxy.size()));
    blob += proxy;
    number(0);  // no bypass list
    number(0);  // no configuration script
    blob.append(32, '\0');
    set(blob);
  }
  // Restores the saved value, or deletes the value when there was none, so the next case sees the
  // setting as it was.
  ~UserProxy() {
    if (previous_) {
      set(*previous_);
    } else {
      RegDeleteValueW(key_, kValue);
    }
    RegCloseKey(key_);
  }

 private:
  void set(const std::string& blob) {
    RegSetValueExW(key_, kValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                   static_cast<DWORD>(blob.size()));
  }
  static constexpr const wchar_t* kKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
  static constexpr const wchar_t* kValue = L"DefaultConnectionSettings";
  HKEY key_ = nullptr;
  std::optional<std::string> previous_;
};

// Sets only the URL, so every other field keeps HttpRequest's defaults; the redirect checks expect
// such a request to follow redirects.
HttpRequest request_for(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

}  // namespace

// Registers every route first, then runs the cases in blocks whose locals end with them.
int main() {
  LoopbackHttp host;
  // 200,000 bytes, served in pieces of 16,384, arrive as 13 pieces.
  const std::string big(200'000, 'x');
  host.route("/hello", answer(200, "hello"));
  host.route("/missing", answer(404, "not here"));
  LoopbackHttp::Response in_pieces = answer(200, big);
  in_pieces.piece = 16'384;
  host.route("/big", in_pieces);
  // /unsized serves the same body in the same pieces without a Content-Length, so only the closing
  // connection marks its end.
  in_pieces.content_length = false;
  host.route("/unsized", in_pieces);
  LoopbackHttp::Response stalled = answer(200, "late");
  stalled.stall = ulmora::testing::patience();  // past every bound the checks set
  host.route("/stall", stalled);
  host.route("/to-hello", redirect(302, "/hello", "moved"));
  // Resolved against /dir/to-relative, "../hello" gives /hello.
  host.route("/dir/to-relative", redirect(301, "../hello"));
  host.route("/to-absolute", redirect(307, host.url("/hello")));
  host.route("/to-ftp", redirect(302, "ftp://127.0.0.1/setup.exe"));
  // Redirects to itself, so only the client's redirect limit ends the chain.
  host.route("/loop", redirect(302, "/loop"));

  {
    HttpRequest request = request_for(host.url("/hello"));
    request.headers = {{"accept", "application/json"}, {"cookie", "TURKIYESESSIONID=abc"}};
    Outcome out = get(request);
    check("a GET answers its status, announced length and body",
          out.status == 200 && out.length == 5u && out.body == "hello", out.describe());
    // The host's record of the requests it received; back() is the one just sent.
    auto seen = host.requests();
    bool sent = !seen.empty() && seen.back().headers["accept"] == "application/json" &&
                seen.back().headers["cookie"] == "TURKIYESESSIONID=abc";
    check("the request's headers are sent as given", sent);
    // Starts from sent, so it fails whenever the previous check did.
    check("no user agent, encoding or cookie of the client's own is added",
          sent && !seen.back().headers.count("user-agent") && !seen.back().headers.count("accept-encoding"));
  }
  {
    Outcome out = get(request_for(host.url("/missing")));
    check("an error status is an answer, with its body", out.status == 404 && out.body == "not here", out.describe());
  }
  {
    Outcome out = get(request_for(host.url("/unsized")));
    check("a body that ends with the connection is read whole", !out.error && !out.length && out.body == big,
          out.describe());
  }

  // The size cap: announced or received, and the exact size still passes.
  struct SizeCase {
    const char* name;
    const char* target;
    std::uint64_t max;
    bool too_large;
  };
  // The first two cases compare an announced 200,000-byte body with caps of 200,000 and 199,999.
  // The third can be cut only while receiving, since /unsized announces no length.
  for (const SizeCase& c : {SizeCase{"a body of exactly the cap is kept", "/big", 200'000, false},
                            SizeCase{"an announced body over the cap is refused", "/big", 199'999, true},
                            SizeCase{"an unannounced body over the cap is cut off", "/unsized", 50'000, true}}) {
    HttpRequest request = request_for(host.url(c.target));
    request.limits.max_body_bytes = c.max;
    Outcome out = get(request);
    // A too-large case must also end with a body shorter than the full 200,000 bytes, showing the
    // transfer stopped instead of finishing first.
    bool ok = c.too_large ? out.error == HttpError::Kind::too_large && out.body.size() < big.size()
                          : !out.error && out.body == big;
    check(c.name, ok, out.describe());
  }

  // Time bounds: the whole request, and the low-speed window.
  {
    HttpRequest request = request_for(host.url("/stall"));
    request.limits.total_timeout = std::chrono::milliseconds(1500);
    // The case's bound is the total one: 1.5 s, against a host that stalls longer.
    request.limits.low_speed_bytes = 0;
    Outcome out = get(request);
    check("a host that stalls is given up at the total bound", out.error == HttpError::Kind::timed_out, out.describe());
  }
  {
    HttpRequest request = request_for(host.url("/stall"));
    // The case's bound is the low-speed one, fewer than 1 byte in 2 seconds, which the stalled
    // host meets by sending nothing.
    request.limits.total_timeout = std::chrono::milliseconds(0);
    request.limits.low_speed_bytes = 1;
    request.limits.low_speed_time = std::chrono::seconds(2);
    Outcome out = get(request);
    check("a transfer that stops moving is given up at the low-speed bound", out.error == HttpError::Kind::timed_out,
          out.describe());
  }

  {
    // The callback refuses the first piece, so the client must throw HttpAborted.
    Outcome out = get(request_for(host.url("/big")), [](std::string_view) { return false; });
    check("a sink that stops the transfer stops it", out.aborted, out.describe());
  }

  // Protocols: refused before anything is sent.
  struct ProtocolCase {
    const char* name;
    std::string url;
    std::string protocols;
  };
  for (const ProtocolCase& c :
       {ProtocolCase{"a file URL is refused", "file:///C:/windows/win.ini", "http,https"},
        ProtocolCase{"a URL outside the request's protocols is refused", host.url("/hello"), "https"},
        ProtocolCase{"a URL with a line break is refused", host.url("/hello\r\nX-Injected: 1"), "http,https"}}) {
    // Counting the host's requests before and after shows the refusal happened before anything was
    // sent.
    std::size_t before = host.requests().size();
    HttpRequest request = request_for(c.url);
    request.protocols = c.protocols;
    Outcome out = get(request);
    check(c.name, out.error == HttpError::Kind::transport && host.requests().size() == before, out.describe());
  }
  {
    // Nothing listens on loopback port 1. error_text must carry the system's reason.
    Outcome out = get(request_for("http://127.0.0.1:1/nothing-listens"));
    check("a refused connection fails with the system's reason",
          out.error == HttpError::Kind::transport && !out.error_text.empty(), out.describe());
  }

  // Redirects: followed within the protocols, or answered as they are.
  for (const char* target : {"/to-hello", "/dir/to-relative", "/to-absolute"}) {
    // A path, a relative path with "..", and a full URL must each end at /hello's 200.
    Outcome out = get(request_for(host.url(target)));
    check(std::string("a redirect is followed: ") + target, out.status == 200 && out.body == "hello", out.describe());
  }
  {
    HttpRequest request = request_for(host.url("/to-hello"));
    request.follow_redirects = false;
    Outcome out = get(request);
    check("a redirect not followed is answered as it is", out.status == 302 && out.body == "moved", out.describe());
  }
  {
    Outcome out = get(request_for(host.url("/to-ftp")));
    // status 0 shows no head reached the sink: the client failed instead of handing over the 302.
    check("a redirect to a protocol not allowed fails", out.error == HttpError::Kind::transport && out.status == 0,
          out.describe());
  }
  {
    std::size_t before = host.requests().size();
    Outcome out = get(request_for(host.url("/loop")));
    // The first request plus ten followed redirects makes 11 requests, so 11 means the eleventh
    // redirect was not followed.
    std::size_t asked = host.requests().size() - before;
    check("a redirect loop ends after ten redirects", out.error == HttpError::Kind::transport && asked == 11,
          out.describe() + " after " + std::to_string(asked) + " requests");
  }

  // The user's proxy: a name outside goes through it (the proxy here is the
  // loopback host, which sees the whole URL), loopback never does.
  {
    // wine names the default port in the target it sends to a proxy.
    for (const char* target : {"http://proxied.invalid/update.json", "http://proxied.invalid:80/update.json"}) {
      // The route key is the whole URL, because a request sent to a proxy carries an absolute
      // target.
      host.route(target, answer(200, "via the proxy"));
    }
    // The proxy is this same loopback host. The UserProxy lives to the end of the block, so the
    // setting is put back before the next case.
    UserProxy proxy("127.0.0.1:" + std::to_string(host.port()));
    // A .invalid name never resolves, so a 200 can only have come through the proxy.
    Outcome out = get(request_for("http://proxied.invalid/update.json"));
    auto seen = host.requests();
    check("a request goes through the user's proxy", out.status == 200 && out.body == "via the proxy",
          out.describe() + (seen.empty() ? "" : ", the proxy was asked for " + seen.back().target));
  }
  {
    // Nothing listens on port 1, so a request sent through this proxy would fail; a 200 shows
    // loopback went direct.
    UserProxy proxy("127.0.0.1:1");
    Outcome out = get(request_for(host.url("/hello")));
    check("a loopback request does not go through the proxy", out.status == 200 && out.body == "hello", out.describe());
  }

  {
    bool refused = false;
    try {
      // Giving a ca_file must make make_http_client throw HttpError instead of returning a client.
      make_http_client({.ca_file = "C:\\ca.pem", .connect_to = {}});
    } catch (const HttpError&) {
      refused = true;
    }
    check("a client with trust anchors of its own is not made", refused);
  }
  // The exit status is 1 if any check failed.
  return failures == 0 ? 0 : 1;
}
