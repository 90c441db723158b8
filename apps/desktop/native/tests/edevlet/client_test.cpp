// What `edevlet_get` asks of the HTTP client, and how it reads the client's
// answers and failures, told through a fake client.

#include "edevlet/commands.h"
#include "fake_http.h"

#include <gtest/gtest.h>

using namespace ulmora;
using namespace ulmora::edevlet;
using ulmora::testing::FakeHttp;

namespace {

// Every URL the tests send starts with this prefix, and a URL that does not begin with it exactly
// is refused.
const std::string kPrefix = "https://portal.ulmora.test/api.php?p=imei-sorgulama&";

// The CA file and connect_to entries are recorded by the fake on each client it makes, so a test
// can check they reach the client unchanged.
Portal test_portal() {
  Portal portal;
  portal.prefix = kPrefix;
  portal.ca_file = "/etc/ulmora-test/ca.pem";
  portal.connect_to = {"portal.ulmora.test:443:127.0.0.1:8443"};
  return portal;
}

using Headers = std::vector<std::pair<std::string, std::string>>;

// The rejection text of a call, or "" when it answered.
std::string rejection(FakeHttp& http, const std::string& url, const std::optional<std::string>& session = {}) {
  // Builds a fresh portal for each call. The CommandError text is what the command would answer on
  // failure.
  try {
    edevlet_get(test_portal(), url, session, http.factory());
    return "";
  } catch (const CommandError& e) {
    return e.text();
  }
}

}  // namespace

// The only request recorded carries the URL, headers, protocol and limits that are checked below.
// total_timeout coming out as 10000 ms shows the value of kTimeoutMs.
TEST(EdevletClient, AsksForOneHttpsGetWithoutRedirectsWithinTenSeconds) {
  FakeHttp http;
  http.answer.pieces = {"{}"};
  Portal portal = test_portal();
  portal.timeout_ms = kTimeoutMs;
  edevlet_get(portal, kPrefix + "txtImei=356938035643809&async=1", "s3ss10n-_ID", http.factory());

  ASSERT_EQ(http.made().size(), 1u);
  EXPECT_EQ(http.made()[0].ca_file, "/etc/ulmora-test/ca.pem");
  EXPECT_EQ(http.made()[0].connect_to, std::vector<std::string>{"portal.ulmora.test:443:127.0.0.1:8443"});

  ASSERT_EQ(http.requests().size(), 1u);
  const HttpRequest request = http.requests()[0];
  EXPECT_EQ(request.url, kPrefix + "txtImei=356938035643809&async=1");
  // The session travels only as the TURKIYESESSIONID cookie, sent after accept.
  EXPECT_EQ(request.headers, (Headers{{"accept", "application/json"}, {"cookie", "TURKIYESESSIONID=s3ss10n-_ID"}}));
  EXPECT_EQ(request.protocols, "https");
  EXPECT_FALSE(request.follow_redirects);
  // One bound from connecting until the body is read, none on the way.
  EXPECT_EQ(request.limits.total_timeout, std::chrono::milliseconds(10000));
  EXPECT_EQ(request.limits.connect_timeout, std::chrono::milliseconds(0));
  EXPECT_EQ(request.limits.low_speed_bytes, 0u);
  EXPECT_EQ(request.limits.max_body_bytes, 65536u);
}

TEST(EdevletClient, CookieHeaderOnlyForASessionOfTheStrictForm) {
  const std::string id128(128, 'x');
  struct Case {
    std::optional<std::string> session;
    Headers headers;
  } cases[] = {
      {std::nullopt, {{"accept", "application/json"}}},
      {"", {{"accept", "application/json"}, {"cookie", "TURKIYESESSIONID="}}},
      {id128, {{"accept", "application/json"}, {"cookie", "TURKIYESESSIONID=" + id128}}},
      {id128 + "x", {{"accept", "application/json"}}},
      {"abc=def", {{"accept", "application/json"}}},
      {"abc\r\nx-evil: 1", {{"accept", "application/json"}}},
  };
  // An empty session still sends the cookie with an empty value. A session of 129 characters, one
  // with '=', or one with CR LF drops the cookie, but the request still goes out, as the empty
  // rejection shows.
  for (const auto& c : cases) {
    FakeHttp http;
    EXPECT_EQ(rejection(http, kPrefix + "txtImei=1", c.session), "");
    ASSERT_EQ(http.requests().size(), 1u);
    EXPECT_EQ(http.requests()[0].headers, c.headers) << c.session.value_or("(null)");
  }
}

// The factory is called once per request: three gets make three clients.
TEST(EdevletClient, EachCallHasAClientOfItsOwn) {
  FakeHttp http;
  for (int i = 0; i < 3; ++i) edevlet_get(test_portal(), kPrefix + "txtImei=" + std::to_string(i), {}, http.factory());
  EXPECT_EQ(http.made().size(), 3u);
  EXPECT_EQ(http.requests().size(), 3u);
}

// The URL is checked before the factory is called, so a refused URL leaves made() empty.
TEST(EdevletClient, RefusedUrlMakesNoClient) {
  FakeHttp http;
  EXPECT_EQ(rejection(http, "https://portal.ulmora.test/api.php?p=imei-sorgulama"), "url_not_allowed");
  EXPECT_EQ(rejection(http, kPrefix + "a b"), "url_not_allowed");
  EXPECT_TRUE(http.made().empty());
}

// Build errors and transfer errors pass their text through unchanged, with two exceptions.
// timed_out becomes a text giving the limit in milliseconds, and too_large becomes
// "response_too_large".
TEST(EdevletClient, ClientFailuresBecomeTheCommandsTexts) {
  using Kind = HttpError::Kind;
  struct Case {
    const char* what;
    std::optional<HttpError> build_error;
    std::optional<HttpError> transfer_error;
    std::string text;
  } cases[] = {
      {"client cannot be built", HttpError("libcurl.so.4 could not be loaded: no such file"), std::nullopt,
       "libcurl.so.4 could not be loaded: no such file"},
      {"send fails", std::nullopt, HttpError("Could not resolve host: portal.ulmora.test"),
       "Could not resolve host: portal.ulmora.test"},
      {"time-out", std::nullopt,
       HttpError("Timeout was reached: Operation timed out after 10001 milliseconds", Kind::timed_out),
       "request timed out after 10000 ms"},
      {"too large", std::nullopt, HttpError("the answer is larger than 65536 bytes", Kind::too_large),
       "response_too_large"},
  };
  for (const auto& c : cases) {
    FakeHttp http;
    http.build_error = c.build_error;
    http.answer.pieces = {"{\"a\":"};
    http.answer.error = c.transfer_error;
    EXPECT_EQ(rejection(http, kPrefix + "txtImei=1"), c.text) << c.what;
  }
}

// 65536 bytes are accepted, whether they come in pieces or whole. One byte more fails, whether it
// is announced up front in content_length with no body or only found as the pieces arrive.
TEST(EdevletClient, BodySizeLimitAsTheClientEnforcesIt) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> announced;
    std::vector<std::string> pieces;
    bool too_large;
  } cases[] = {
      {"exactly 65,536 bytes in pieces", 65536, {std::string(16384, 'a'), std::string(49152, 'b')}, false},
      {"65,537 bytes announced", 65537, {}, true},
      {"65,537 bytes brought", std::nullopt, {std::string(65536, 'a'), "b"}, true},
  };
  for (const auto& c : cases) {
    FakeHttp http;
    http.answer.content_length = c.announced;
    http.answer.pieces = c.pieces;
    std::string text = rejection(http, kPrefix + "txtImei=1");
    EXPECT_EQ(text, c.too_large ? "response_too_large" : "") << c.what;
  }
}

TEST(EdevletClient, AnswersStatusAndTheWholeBodyDecodedOnce) {
  FakeHttp http;
  http.answer.status = 302;
  // The euro sign split between two pieces stays one character; a stray
  // byte becomes U+FFFD.
  http.answer.pieces = {"{\"fiyat\":\"\xE2\x82", "\xAC\",\"x\":\"\xFF\"}"};
  // A 302 status comes back as the reply's status; it is not treated as an error.
  Reply reply = edevlet_get(test_portal(), kPrefix + "txtImei=1", {}, http.factory());
  EXPECT_EQ(reply.status, 302);
  EXPECT_EQ(reply.body, "{\"fiyat\":\"€\",\"x\":\"\xEF\xBF\xBD\"}");
}
