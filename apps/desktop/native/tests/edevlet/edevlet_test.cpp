#include "edevlet/commands.h"
#include "fake_http.h"
#include "https_stub.h"
#include "lib/utf8_lossy.h"

#include "../support/answer.h"
#include "../support/patience.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace ulmora;
using namespace ulmora::edevlet;
using ulmora::testing::Answer;
using ulmora::testing::FakeHttp;
using ulmora::testing::HttpsStub;
using ulmora::testing::patience;
using ulmora::testing::StubReply;
using ulmora::testing::TestPki;

namespace {

constexpr char kHost[] = "portal.ulmora.test";
const std::string kPrefix = std::string("https://") + kHost + "/api.php?p=imei-sorgulama&";

// Header names of a raw request, lower-cased, and their values.
std::multimap<std::string, std::string> headers_of(const std::string& request) {
  // Skips the request line by starting at the first CRLF, then takes one header from each line
  // that ends in CRLF. It stops at the empty line that ends the headers, or when no further CRLF
  // follows. Names are lower-cased; values lose only their leading spaces. For "GET /
  // HTTP/1.1\r\nHost: a\r\n\r\n" the result is {host: a}.
  std::multimap<std::string, std::string> out;
  std::size_t pos = request.find("\r\n");
  while (pos != std::string::npos) {
    std::size_t end = request.find("\r\n", pos + 2);
    if (end == std::string::npos || end == pos + 2) break;
    std::string line = request.substr(pos + 2, end - pos - 2);
    std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    out.emplace(name, value);
    pos = end;
  }
  return out;
}

// The text before the first CRLF, or the whole text when there is none.
std::string request_line(const std::string& request) { return request.substr(0, request.find("\r\n")); }

class EdevletBridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A proxy set on the machine must not sit between the test and loopback.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  }

  // The test authority: issue() makes a server certificate for a given name, and ca_file() is the
  // authority file the command is told to trust.
  TestPki pki;
  // Four workers let several calls run at the same time.
  WorkerPool pool{4};
  Dispatcher dispatcher{pool};
  std::unique_ptr<HttpsStub> stub;

  // Starts the stand-in and points a build of the command at it. Unless a
  // test is about the time-out, the command waits as long as the test would:
  // the stand-in answers one connection at a time, and on a machine whose
  // cores are all taken the last of several may pass the program's 10 s.
  void serve(HttpsStub::Handler handler, const std::string& cert_name = kHost,
             long timeout_ms = static_cast<long>(patience().count()), const std::string& ca_file = "") {
    // The certificate name may differ from kHost, which lets a test make the host-name check fail.
    stub = std::make_unique<HttpsStub>(pki.issue(cert_name), std::move(handler));
    Portal portal;
    portal.prefix = kPrefix;
    // An empty ca_file means the test authority is trusted. A test passes another authority's file
    // to make verification fail.
    portal.ca_file = ca_file.empty() ? pki.ca_file() : ca_file;
    portal.connect_to = {std::string(kHost) + ":443:127.0.0.1:" + std::to_string(stub->port())};
    portal.timeout_ms = timeout_ms;
    register_edevlet_commands(dispatcher, portal);
  }
  void serve_body(int status, const std::string& body, const std::string& extra = "") {
    // The handler ignores the request and returns the same response every time. It captures by
    // value because it outlives this call.
    serve([=](const std::string&) { return StubReply{HttpsStub::response(status, body, extra)}; });
  }

  // Returned through unique_ptr so the Answer the responder writes to keeps its address when it is
  // handed back.
  std::unique_ptr<Answer> call(Json args) {
    auto answer = std::make_unique<Answer>();
    Invocation inv;
    inv.command = "edevlet_get";
    inv.args = std::move(args);
    inv.responder = answer->responder();
    dispatcher.dispatch(std::move(inv));
    // EXPECT rather than ASSERT, so the answer is still returned and the test's own checks report
    // what is missing.
    EXPECT_TRUE(answer->wait_for(patience())) << "no answer";
    return answer;
  }
};

}  // namespace

// --- rules applied before any network activity ------------------------------

TEST(EdevletRules, UrlPrefix) {
  // Only the prefix matters to url_allowed here. The rows show the match is byte-exact and
  // case-sensitive, and that the host can be neither extended nor given user info. After the
  // prefix, spaces, control characters, DEL and non-ASCII bytes are refused, while percent escapes
  // pass.
  Portal portal;
  portal.prefix = "https://m.turkiye.gov.tr/api.php?p=imei-sorgulama&";
  const std::string& p = portal.prefix;
  struct Case {
    std::string url;
    bool allowed;
  } cases[] = {
      {p, true},
      {p + "txtImei=356938035643809", true},
      {p + "txtImei=356938035643809&async=1", true},
      {p + "txtImei=%33%35", true},
      {"https://m.turkiye.gov.tr/api.php?p=imei-Sorgulama&txtImei=1", false},
      {"https://M.turkiye.gov.tr/api.php?p=imei-sorgulama&txtImei=1", false},
      {"https://m.turkiye.gov.tr/api.php?x=1&p=imei-sorgulama&txtImei=1", false},
      {"https://m.turkiye.gov.tr/api.php?p=imei-sorgulama", false},
      {"http://m.turkiye.gov.tr/api.php?p=imei-sorgulama&", false},
      {"https://m.turkiye.gov.tr.evil.example/api.php?p=imei-sorgulama&", false},
      {"https://m.turkiye.gov.tr@evil.example/api.php?p=imei-sorgulama&", false},
      {"", false},
      {p + "txtImei=1 HTTP/1.1", false},
      {p + "txtImei=1\r\nHost: evil.example", false},
      {p + "txtImei=1\n", false},
      {p + "txtImei=1\t", false},
      {p + std::string("a\0b", 3), false},
      {p + "a\x7f", false},
      {p + "txtImei=ü", false},
  };
  for (const auto& c : cases) EXPECT_EQ(url_allowed(portal, c.url), c.allowed) << c.url;
}

// id128 is 128 characters made of letters, digits, '-' and '_', the longest accepted session. One
// character more gives no header, and so does any other character, such as '=', ';', a space, '.',
// CR LF or a non-ASCII letter. An empty string still gives a cookie with an empty value.
TEST(EdevletRules, SessionCookie) {
  const std::string id128 =
      std::string(64, 'a') + std::string(32, 'Z') + std::string(16, '9') + std::string(8, '-') + std::string(8, '_');
  struct Case {
    std::optional<std::string> session;
    std::optional<std::string> header;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {"", "TURKIYESESSIONID="},
      {"abc-DEF_123", "TURKIYESESSIONID=abc-DEF_123"},
      {id128, "TURKIYESESSIONID=" + id128},
      {id128 + "a", std::nullopt},
      {"a=b", std::nullopt},
      {"a;b", std::nullopt},
      {"a b", std::nullopt},
      {"a.b", std::nullopt},
      {"abc\r\nx-evil: 1", std::nullopt},
      {"ş", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(session_cookie(c.session), c.header) << c.session.value_or("(null)");
}

// A truncated but otherwise valid start becomes a single U+FFFD. An overlong form, a surrogate or
// a value past U+10FFFF becomes one U+FFFD per byte. A NUL byte is kept as it is.
TEST(EdevletRules, Utf8WithReplacement) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"{\"durum\":\"KAYITLI\"}", "{\"durum\":\"KAYITLI\"}"},
      {"İşığı 📱", "İşığı 📱"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xE2\x82", r},  // cut short: one replacement
      {"\xE2\x82"
       "a",
       r + "a"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xF0\x9F\x93", r},
      {"\x80", r},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf8_lossy(c.in), c.out);
}

// The body is embedded as a JSON string, so its quotes are escaped, and an empty body still
// appears as "".
TEST(EdevletRules, ReplySerialization) {
  EXPECT_EQ(serialize_edevlet_reply({200, "{\"a\":1}"}), R"({"status":200,"body":"{\"a\":1}"})");
  EXPECT_EQ(serialize_edevlet_reply({302, ""}), R"({"status":302,"body":""})");
}

// Builds without a default host leave out the prefix checks. The remaining checks show that
// setting ULMORA_EDEVLET_HOST does not move the built-in portal, which has no connect_to entries
// and a 10000 ms limit.
TEST(EdevletRules, ShippedPortalIsFixedAtBuildTime) {
#if ULMORA_EDEVLET_DEFAULT_HOST
  EXPECT_EQ(built_in_portal().prefix, "https://m.turkiye.gov.tr/api.php?p=imei-sorgulama&");
  EXPECT_EQ(built_in_portal().prefix.size(), 50u);
  EXPECT_EQ(built_in_portal().ca_file, "");
#endif
  // Nothing in the environment moves it.
  setenv("ULMORA_EDEVLET_HOST", "127.0.0.1", 1);
  EXPECT_EQ(built_in_portal().prefix.find("127.0.0.1"), std::string::npos);
  unsetenv("ULMORA_EDEVLET_HOST");
  EXPECT_TRUE(built_in_portal().connect_to.empty());
  EXPECT_EQ(built_in_portal().timeout_ms, 10000);
}

TEST_F(EdevletBridge, ProgramCommandRefusesEveryOtherHost) {
  serve_body(200, "{}");
  Dispatcher shipped(pool);
  register_edevlet_commands(shipped);
  Answer a;
  Invocation inv;
  inv.command = "edevlet_get";
  inv.args = {{"url", kPrefix + "txtImei=1"}, {"session", nullptr}};
  inv.responder = a.responder();
  shipped.dispatch(std::move(inv));
  ASSERT_TRUE(a.wait_for(patience())) << "no answer";
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "url_not_allowed");
  EXPECT_EQ(stub->connections(), 0);
}

// A fake client factory given at registration is used instead of the real client, and the cookie
// is the last header sent.
TEST(EdevletCommand, GoesThroughTheClientsItIsGiven) {
  FakeHttp http;
  http.answer.pieces = {"{\"return\":true}"};
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};
  Portal portal;
  portal.prefix = kPrefix;
  register_edevlet_commands(dispatcher, portal, http.factory());
  Answer a;
  Invocation inv;
  inv.command = "edevlet_get";
  inv.args = {{"url", kPrefix + "txtImei=1"}, {"session", "abc"}};
  inv.responder = a.responder();
  dispatcher.dispatch(std::move(inv));
  ASSERT_TRUE(a.wait_for(patience())) << "no answer";
  ASSERT_TRUE(a.ok) << a.value;
  EXPECT_EQ(a.value.dump(), R"({"status":200,"body":"{\"return\":true}"})");
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0].url, kPrefix + "txtImei=1");
  EXPECT_EQ(http.requests()[0].headers.back(), (std::pair<std::string, std::string>{"cookie", "TURKIYESESSIONID=abc"}));
}

TEST_F(EdevletBridge, RefusedUrlMakesNoConnection) {
  serve_body(200, "{}");
  for (const std::string& url : {std::string("https://portal.ulmora.test/api.php?P=imei-sorgulama&"),
                                 std::string("https://portal.ulmora.test/api.php?p=imei-sorgulama"),
                                 kPrefix + "txtImei=1\r\nx: y", kPrefix + "a b"}) {
    auto a = call({{"url", url}});
    EXPECT_FALSE(a->ok);
    EXPECT_EQ(a->value, "url_not_allowed") << url;
  }
  EXPECT_EQ(stub->connections(), 0);
}

// Argument decoding fails before the URL is checked, and the text names the key that failed.
// session may be left out, but not given as a number.
TEST_F(EdevletBridge, ArgumentErrors) {
  serve_body(200, "{}");
  struct Case {
    const char* args;
    const char* text;
  } cases[] = {
      {"{}", "invalid args `url` for command `edevlet_get`: command edevlet_get missing required key url"},
      {R"({"url":1})", "invalid args `url` for command `edevlet_get`: invalid type: integer `1`, expected a string"},
      {R"({"url":"x","session":5})",
       "invalid args `session` for command `edevlet_get`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    auto a = call(*parse_json(c.args).value);
    EXPECT_FALSE(a->ok);
    EXPECT_EQ(a->value, c.text);
  }
  EXPECT_EQ(stub->connections(), 0);
}

// --- through the stand-in ---------------------------------------------------

TEST_F(EdevletBridge, SendsOneGetWithOnlyTheNamedHeaders) {
  serve_body(200, R"({"return":true,"TURKIYESESSIONID":"abc"})");
  auto a = call({{"url", kPrefix + "txtImei=356938035643809&async=1"}, {"session", "s3ss10n-_ID"}});
  ASSERT_TRUE(a->ok) << a->value;
  EXPECT_EQ(a->value.dump(), R"({"status":200,"body":"{\"return\":true,\"TURKIYESESSIONID\":\"abc\"}"})");

  auto requests = stub->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(request_line(requests[0]), "GET /api.php?p=imei-sorgulama&txtImei=356938035643809&async=1 HTTP/1.1");
  auto headers = headers_of(requests[0]);
  std::multimap<std::string, std::string> expected = {
      {"host", kHost}, {"accept", "application/json"}, {"cookie", "TURKIYESESSIONID=s3ss10n-_ID"}};
  EXPECT_EQ(headers, expected);
}

// A bare prefix ending in '&' is allowed and sent unchanged.
TEST_F(EdevletBridge, PrefixAloneIsRequested) {
  serve_body(200, "{}");
  auto a = call({{"url", kPrefix}});
  ASSERT_TRUE(a->ok) << a->value;
  ASSERT_EQ(stub->requests().size(), 1u);
  EXPECT_EQ(request_line(stub->requests()[0]), "GET /api.php?p=imei-sorgulama& HTTP/1.1");
}

TEST_F(EdevletBridge, CookieIsSentOnlyForASessionOfTheStrictForm) {
  serve_body(200, "{}");
  const std::string id128(128, 'x');
  struct Case {
    Json session;  // a missing member when discarded
    bool present;
    std::optional<std::string> cookie;
  } cases[] = {
      {nullptr, false, std::nullopt},    {nullptr, true, std::nullopt},
      {"", true, "TURKIYESESSIONID="},   {id128, true, "TURKIYESESSIONID=" + id128},
      {id128 + "x", true, std::nullopt}, {"abc=def", true, std::nullopt},
      {"abc;def", true, std::nullopt},
  };
  // present false leaves session out, and null with present true sends JSON null; neither sends a
  // cookie. The last request recorded is the one for this row.
  for (const auto& c : cases) {
    Json args = {{"url", kPrefix + "txtImei=1"}};
    if (c.present) args["session"] = c.session;
    auto a = call(args);
    ASSERT_TRUE(a->ok) << a->value;
    auto headers = headers_of(stub->requests().back());
    auto it = headers.find("cookie");
    if (c.cookie) {
      ASSERT_NE(it, headers.end()) << c.session;
      EXPECT_EQ(it->second, *c.cookie);
      EXPECT_EQ(headers.count("cookie"), 1u);
    } else {
      EXPECT_EQ(it, headers.end()) << c.session;
    }
  }
}

TEST_F(EdevletBridge, AnyStatusIsAnsweredAndRedirectsAreNotFollowed) {
  int calls = 0;
  serve([&](const std::string&) {
    ++calls;
    // calls picks the status in turn: the first request gets 302, the second 404, the third 500.
    static const int statuses[] = {302, 404, 500};
    int status = statuses[(calls - 1) % 3];
    return StubReply{
        HttpsStub::response(status, "status " + std::to_string(status), "Location: " + kPrefix + "txtImei=2\r\n")};
  });
  for (int status : {302, 404, 500}) {
    auto a = call({{"url", kPrefix + "txtImei=1"}});
    ASSERT_TRUE(a->ok) << a->value;
    EXPECT_EQ(a->value["status"], status);
    EXPECT_EQ(a->value["body"], "status " + std::to_string(status));
  }
  // Every reply carries a Location header, so three connections for three calls show that none was
  // followed.
  EXPECT_EQ(stub->connections(), 3) << "a redirect was followed";
}

TEST_F(EdevletBridge, BodySizeLimit) {
  struct Case {
    const char* what;
    std::function<StubReply()> reply;
    std::optional<std::size_t> size;  // nullopt: response_too_large
  } cases[] = {
      {"exactly 65,536 bytes", [] { return StubReply{HttpsStub::response(200, std::string(65536, 'a'))}; }, 65536},
      {"65,537 bytes announced", [] { return StubReply{HttpsStub::response(200, std::string(65537, 'a'))}; },
       std::nullopt},
      {"65,537 bytes without a length",
       [] { return StubReply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(65537, 'a')}; },
       std::nullopt},
      {"a body that never ends",
       [] {
         return StubReply{"", false, true};
       },
       std::nullopt},
  };
  for (const auto& c : cases) {
    stub.reset();
    // Captures c by reference, which holds because call() waits for the answer before the loop
    // moves on.
    serve([&](const std::string&) { return c.reply(); });
    auto a = call({{"url", kPrefix + "txtImei=1"}});
    if (c.size) {
      ASSERT_TRUE(a->ok) << c.what << ": " << a->value;
      EXPECT_EQ(a->value["body"].get<std::string>().size(), *c.size) << c.what;
    } else {
      EXPECT_FALSE(a->ok) << c.what;
      EXPECT_EQ(a->value, "response_too_large") << c.what;
    }
  }
}

// An invalid byte in the body becomes the three-byte replacement character instead of failing the
// call.
TEST_F(EdevletBridge, InvalidUtf8ComesBackReplaced) {
  serve_body(200, "{\"durum\":\"KAYIT\xFFLI\"}");
  auto a = call({{"url", kPrefix + "txtImei=1"}});
  ASSERT_TRUE(a->ok) << a->value;
  EXPECT_EQ(a->value["body"], "{\"durum\":\"KAYIT\xEF\xBF\xBDLI\"}");
}

TEST_F(EdevletBridge, PortalThatDoesNotAnswerTimesOut) {
  // The program's limit is 10 s; this build of the command waits 300 ms so
  // the test stays short.
  serve([](const std::string&) { return StubReply{"", true}; }, kHost, 300);
  auto start = std::chrono::steady_clock::now();
  auto a = call({{"url", kPrefix + "txtImei=1"}});
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(a->ok);
  EXPECT_EQ(a->value, "request timed out after 300 ms");
  // It gave up at its own limit (the text above), not before it; a bridge
  // that never gives up is the suite's hung test.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
}

TEST_F(EdevletBridge, CertificateIsVerified) {
  struct Case {
    const char* what;
    std::string cert_name;
    bool other_ca;
    const char* text;
  } cases[] = {
      {"certificate for another host", "other.ulmora.test", false,
       "SSL peer certificate or SSH remote key was not OK: SSL: no alternative certificate subject name matches "
       "target host name 'portal.ulmora.test'"},
      {"certificate from an unknown authority", kHost, true,
       "SSL peer certificate or SSH remote key was not OK: SSL certificate problem: unable to get local issuer "
       "certificate"},
  };
  TestPki stranger;
  for (const auto& c : cases) {
    stub.reset();
    serve([](const std::string&) { return StubReply{HttpsStub::response(200, "{}")}; }, c.cert_name,
          static_cast<long>(patience().count()), c.other_ca ? stranger.ca_file() : "");
    auto a = call({{"url", kPrefix + "txtImei=1"}});
    EXPECT_FALSE(a->ok) << c.what;
    EXPECT_EQ(a->value, c.text) << c.what;
    EXPECT_TRUE(stub->requests().empty()) << c.what << ": the request went out";
  }
}

TEST_F(EdevletBridge, ConnectionRefusedIsTheClientText) {
  Portal portal;
  portal.prefix = kPrefix;
  portal.ca_file = pki.ca_file();
  // Port 1 on loopback: nothing listens there.
  portal.connect_to = {std::string(kHost) + ":443:127.0.0.1:1"};
  register_edevlet_commands(dispatcher, portal);
  auto a = call({{"url", kPrefix + "txtImei=1"}});
  EXPECT_FALSE(a->ok);
  // rfind from position 0 returns 0 only when the text starts with the expected words, so only the
  // start of the message is compared.
  EXPECT_EQ(a->value.get<std::string>().rfind("Couldn't connect to server: Failed to connect to 127.0.0.1 port 1 ", 0),
            0u)
      << a->value;
}

// Four calls are in flight at once, each with its own number and session. Each body echoes its own
// request line, so a mix-up between calls would show up as a wrong number.
TEST_F(EdevletBridge, OverlappingCallsDoNotAffectEachOther) {
  serve([](const std::string& request) {
    std::string line = request_line(request);
    return StubReply{HttpsStub::response(200, line)};
  });
  std::vector<std::unique_ptr<Answer>> answers;
  for (int i = 0; i < 4; ++i) {
    answers.push_back(std::make_unique<Answer>());
    Invocation inv;
    inv.command = "edevlet_get";
    inv.args = {{"url", kPrefix + "txtImei=" + std::to_string(i)}, {"session", "s" + std::to_string(i)}};
    inv.responder = answers.back()->responder();
    dispatcher.dispatch(std::move(inv));
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(answers[i]->wait_for(patience())) << "no answer";
    EXPECT_EQ(answers[i]->value["body"], "GET /api.php?p=imei-sorgulama&txtImei=" + std::to_string(i) + " HTTP/1.1");
  }
}
