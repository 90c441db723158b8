/*
 * Checks the content-security-policy helpers: Policy::parse normalises a header into directives
 * and text() writes them back, compose_policy adds a page's script and style sources to a
 * configured policy, and fill_nonces swaps nonce placeholders in a page for fresh values. The last
 * test runs the whole path through serve, which decompresses an embedded page, fills its nonces
 * and builds the matching header. The cases compare exact output text, so any change in spacing,
 * ordering or duplicate handling shows up here.
 */
#include "assets/csp.h"
#include "assets/serve.h"
#include "config/app_config.h"
#include "embed.h"

#include <gtest/gtest.h>

#include <set>

using namespace ulmora::assets;

// Each case gives input text, the normalised text expected back and the directive count. The
// second case shows runs of spaces, tabs and empty segments between semicolons collapsing to
// single separators. The third shows names matched without case, the first occurrence kept, a
// later duplicate dropped and the name written back in lower case.
TEST(Policy, ParseAndWriteBack) {
  struct Case {
    const char* in;
    const char* out;
    std::size_t directives;
  } cases[] = {
      {"default-src 'self'", "default-src 'self'", 1},
      {"  default-src   'self'  ;;  img-src  'self'\tdata: ; ", "default-src 'self'; img-src 'self' data:", 2},
      {"Default-Src 'self'; default-src *", "default-src 'self'", 1},
      {"upgrade-insecure-requests", "upgrade-insecure-requests", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    Policy p = Policy::parse(c.in);
    EXPECT_EQ(p.text(), c.out) << c.in;
    EXPECT_EQ(p.size(), c.directives) << c.in;
  }
}

TEST(ComposePolicy, ScriptAndStyleSourcesAreCompleted) {
  struct Case {
    const char* name;
    const char* configured;
    // Filled positionally in the cases below: script hashes, style hashes, script nonce values,
    // style nonce values. Nonce values are given bare and come out as 'nonce-<value>'.
    PageSources page;
    const char* expected;
  };
  // An existing directive keeps its position and gains 'self' only if absent, then the nonces,
  // then the hashes in the given order. A missing one is appended at the end with 'self' first.
  // Empty page sources leave the text unchanged.
  const Case cases[] = {
      {"nothing to add leaves the policy alone",
       "default-src 'self'; img-src data:",
       {},
       "default-src 'self'; img-src data:"},
      {"missing script-src is added with 'self'",
       "default-src 'self'",
       {{"'sha256-A'"}, {}, {}, {}},
       "default-src 'self'; script-src 'self' 'sha256-A'"},
      {"existing script-src gains 'self' and keeps its place",
       "script-src https://cdn.example; img-src 'self'",
       {{"'sha256-A'", "'sha256-B'"}, {}, {}, {}},
       "script-src https://cdn.example 'self' 'sha256-A' 'sha256-B'; img-src 'self'"},
      {"'self' is not repeated", "script-src 'self'", {{"'sha256-A'"}, {}, {}, {}}, "script-src 'self' 'sha256-A'"},
      {"nonces come before hashes",
       "default-src 'self'",
       {{"'sha256-A'"}, {}, {"11", "22"}, {}},
       "default-src 'self'; script-src 'self' 'nonce-11' 'nonce-22' 'sha256-A'"},
      {"styles go to style-src",
       "style-src 'self' 'unsafe-inline'",
       {{}, {"'sha256-S'"}, {}, {"7"}},
       "style-src 'self' 'unsafe-inline' 'nonce-7' 'sha256-S'"},
  };
  for (const auto& c : cases) EXPECT_EQ(compose_policy(c.configured, c.page), c.expected) << c.name;
}

TEST(ComposePolicy, ConfiguredPolicyGainsOnlyScriptSrc) {
  const auto& config = ulmora::app_config();
  // The composed text must be the configuration plus one appended directive, so the shipped
  // configuration has no script-src of its own. The count of six ties the test to a configuration
  // parsing to five directives.
  std::string composed = compose_policy(config.content_security_policy, {{"'sha256-A'"}, {}, {}, {}});
  EXPECT_EQ(composed, std::string(config.content_security_policy) + "; script-src 'self' 'sha256-A'");
  EXPECT_EQ(Policy::parse(composed).size(), 6u);
}

TEST(FillNonces, EachPlaceholderGetsItsOwnNumber) {
  // Both placeholders are the same text; fill_nonces replaces each occurrence in order and returns
  // the values it used in that order, and the test checks they differ.
  std::string body = "<script nonce=\"__ULMORA_SCRIPT_NONCE__\"></script><script nonce=\"__ULMORA_SCRIPT_NONCE__\">";
  auto nonces = fill_nonces(body, kScriptNoncePlaceholder);
  ASSERT_EQ(nonces.size(), 2u);
  EXPECT_NE(nonces[0], nonces[1]);
  EXPECT_EQ(body, "<script nonce=\"" + nonces[0] + "\"></script><script nonce=\"" + nonces[1] + "\">");
  std::string plain = "<p>no placeholder</p>";
  EXPECT_TRUE(fill_nonces(plain, kScriptNoncePlaceholder).empty());
  EXPECT_EQ(plain, "<p>no placeholder</p>");
}

TEST(FillNonces, ServedPagesGetFreshNoncesInBodyAndHeader) {
  static const std::string page =
      "<!doctype html><script nonce=\"__ULMORA_SCRIPT_NONCE__\">go()</script>"
      "<style nonce=\"__ULMORA_STYLE_NONCE__\">p{}</style>";
  // The page is stored brotli-compressed, as embedded files are, with the plain length recorded
  // beside the compressed one.
  std::string packed = ulmora::embed::brotli_compress(page);
  const EmbeddedFile files[] = {
      {"/index.html", reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), page.size()}};
  AssetSet set{files, {}, {}};
  // Two serves of the same page must not share nonces, which the comparison of both headers at the
  // end checks.
  Response a = serve(set, "ulmora://localhost/", {"default-src 'self'", "ulmora://localhost"});
  Response b = serve(set, "ulmora://localhost/", {"default-src 'self'", "ulmora://localhost"});
  std::string body_a(a.body.begin(), a.body.end());
  EXPECT_EQ(body_a.find("__ULMORA_"), std::string::npos);
  const std::string& policy = *a.header("Content-Security-Policy");
  // Adding 7 skips the seven characters of nonce=" to reach the value; the first nonce in the body
  // is the script's because the script tag comes first.
  auto at = body_a.find("nonce=\"") + 7;
  std::string script_nonce = body_a.substr(at, body_a.find('"', at) - at);
  EXPECT_NE(policy.find("script-src 'self' 'nonce-" + script_nonce + "'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("style-src 'self' 'nonce-"), std::string::npos) << policy;
  EXPECT_NE(*a.header("Content-Security-Policy"), *b.header("Content-Security-Policy"));
}
