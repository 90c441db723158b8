/*
 * Exercises serve against a fixture set of embedded files: request_path reduces a URI to a table
 * path, and serve looks that up with page fallbacks, decompresses the entry, picks a content type
 * and adds headers. content_type is also tested alone, sniffing bytes before the name. get wraps
 * each request with one fixed policy and origin so the header expectations stay stable. The
 * expected bodies and hashes depend on the fixture's exact content.
 */
#include "assets/serve.h"

#include <gtest/gtest.h>

#include <string>

namespace ulmora::assets {
const AssetSet& fixture_assets();
}

using namespace ulmora::assets;

namespace {

// The configured policy already has a style-src, so a page's style hashes are appended to it, and
// it has no script-src, so serve adds one at the end.
constexpr std::string_view kPolicy = "default-src 'self'; style-src 'self' 'unsafe-inline'";
constexpr std::string_view kOrigin = "ulmora://localhost";

Response get(std::string_view uri) { return serve(fixture_assets(), uri, {kPolicy, kOrigin}); }

std::string text(const Response& r) { return std::string(r.body.begin(), r.body.end()); }

}  // namespace

// Query and fragment are cut off, and percent escapes decode to raw bytes, so %E2%82%BA gives
// three bytes. A malformed escape is kept literally, a missing leading slash is added, a trailing
// slash is dropped, and an empty path becomes /index.html.
TEST(RequestPath, SchemeHostQueryFragmentAndTrailingSlashAreDropped) {
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"ulmora://localhost", "/index.html"},
      {"ulmora://localhost/", "/index.html"},
      {"ulmora://localhost?x=1", "/index.html"},
      {"ulmora://localhost/index.html", "/index.html"},
      {"ulmora://localhost/repairs/new/", "/repairs/new"},
      {"ulmora://localhost/repairs/new?tab=2#top", "/repairs/new"},
      {"ulmora://localhost/assets/a%20b.txt", "/assets/a b.txt"},
      {"ulmora://localhost/%E2%82%BA", "/\xE2\x82\xBA"},
      {"ulmora://localhost/bad%zzescape%4", "/bad%zzescape%4"},
      {"/contacts/new", "/contacts/new"},
      {"contacts", "/contacts"},
      {"", "/index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path(c.uri), c.path) << c.uri;
}

// A path resolves to the exact entry, to the path with .html appended, to the path with
// /index.html appended, or else to the root page, with status 200 while that page exists. Paths
// are only keys in the table: dot segments and encoded dots never match, and %00 decodes to a NUL
// inside the key, so app.js%00.html matches no entry either.
TEST(Serve, PathsThatAreNotFilesFallBackToPages) {
  struct Case {
    const char* uri;
    const char* served;
  } cases[] = {
      {"ulmora://localhost", "/index.html"},
      {"ulmora://localhost/", "/index.html"},
      {"ulmora://localhost/index.html", "/index.html"},
      {"ulmora://localhost/contacts/new", "/index.html"},
      {"ulmora://localhost/about", "/about.html"},
      {"ulmora://localhost/docs", "/docs/index.html"},
      {"ulmora://localhost/docs/", "/docs/index.html"},
      {"ulmora://localhost/assets/app.js", "/assets/app.js"},
      {"ulmora://localhost/assets/a%20b.txt", "/assets/a b.txt"},
      {"ulmora://localhost/assets/missing.js", "/index.html"},
      // Nothing outside the table is ever reached, whatever the path says.
      {"ulmora://localhost/../../../etc/passwd", "/index.html"},
      {"ulmora://localhost/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"ulmora://localhost/assets/app.js%00.html", "/index.html"},
  };
  for (const auto& c : cases) {
    Response r = get(c.uri);
    EXPECT_EQ(r.status, 200) << c.uri;
    EXPECT_EQ(r.served_path, c.served) << c.uri;
  }
}

TEST(Serve, BodiesAreTheFilesAsBuilt) {
  EXPECT_EQ(text(get("ulmora://localhost/assets/app.js")), "console.log('app');\n");
  EXPECT_EQ(text(get("ulmora://localhost/assets/a%20b.txt")), "spaced\n");
  // An empty file is still a hit: served_path names it and the body is empty, while a missing file
  // falls back to the root page.
  Response empty = get("ulmora://localhost/assets/empty.txt");
  EXPECT_EQ(empty.served_path, "/assets/empty.txt");
  EXPECT_TRUE(empty.body.empty());
  EXPECT_NE(text(get("ulmora://localhost/")).find("<div id=\"root\"></div>"), std::string::npos);
}

// Only HTML responses carry Content-Security-Policy. Every response, scripts and fonts included,
// carries Access-Control-Allow-Origin set to the origin passed in, and the lower-case second
// lookup shows header names are matched without case.
TEST(Serve, ContentTypesAndHeaders) {
  struct Case {
    const char* uri;
    const char* type;
    bool policy;
  } cases[] = {
      {"ulmora://localhost/", "text/html", true},
      {"ulmora://localhost/contacts/new", "text/html", true},
      {"ulmora://localhost/about", "text/html", true},
      {"ulmora://localhost/assets/app.js", "text/javascript", false},
      {"ulmora://localhost/assets/app.css", "text/css", false},
      {"ulmora://localhost/assets/font.woff2", "application/font-woff", false},
      {"ulmora://localhost/assets/a%20b.txt", "text/plain", false},
  };
  for (const auto& c : cases) {
    Response r = get(c.uri);
    EXPECT_EQ(r.content_type, c.type) << c.uri;
    EXPECT_EQ(r.header("Content-Security-Policy") != nullptr, c.policy) << c.uri;
    ASSERT_NE(r.header("Access-Control-Allow-Origin"), nullptr) << c.uri;
    EXPECT_EQ(*r.header("access-control-allow-origin"), kOrigin) << c.uri;
  }
}

// The page's inline style hash goes into the existing style-src. The appended script-src holds
// 'self', then the hash every page gets, then the page's own inline script hash.
TEST(Serve, PagePolicyCarriesTheScriptAndInlineHashes) {
  // Hashes computed independently (openssl dgst -sha256 -binary | base64).
  const std::string expected =
      "default-src 'self'; "
      "style-src 'self' 'unsafe-inline' 'sha256-mX+s7KJgWpgxJola85xdpAFPBQaV091gzM2oPjgTW2w='; "
      "script-src 'self' 'sha256-I/Q4LbA3hts2YwmzIF7KwavHw/Z1rE6vPdyBJ4CAcDo=' "
      "'sha256-UqLDfmCvJsc/HxyYTrEunHj/eJcqs6Dph5KZHCgcaWg='";
  EXPECT_EQ(*get("ulmora://localhost/index.html").header("Content-Security-Policy"), expected);
  // A page without inline elements still gets the global script hash.
  EXPECT_EQ(*get("ulmora://localhost/about").header("Content-Security-Policy"),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; "
            "script-src 'self' 'sha256-I/Q4LbA3hts2YwmzIF7KwavHw/Z1rE6vPdyBJ4CAcDo='");
}

// With an empty set even the root page is absent, so nothing can serve as fallback: the answer is
// 404 with an empty body and no served path, still with the CORS header.
TEST(Serve, NoPageAtAllIsNotFound) {
  AssetSet empty{};
  Response r = serve(empty, "ulmora://localhost/contacts", {kPolicy, kOrigin});
  EXPECT_EQ(r.status, 404);
  EXPECT_TRUE(r.body.empty());
  EXPECT_TRUE(r.served_path.empty());
  ASSERT_NE(r.header("Access-Control-Allow-Origin"), nullptr);
}

// Subtracting 1 from sizeof garbage drops the literal's terminating NUL. Both entries reuse real
// names so lookups reach them. One holds bytes that are not a brotli stream; the other holds valid
// compressed bytes with plain_size one too large. get returns nothing for either rather than
// partial data, and with no usable /index.html to fall back on, the request ends in 404.
TEST(Serve, BytesThatDoNotDecompressCountAsMissing) {
  static const unsigned char garbage[] = "not brotli at all";
  const auto& fixture = fixture_assets();
  const EmbeddedFile* index = fixture.find("/index.html");
  ASSERT_NE(index, nullptr);
  // A file whose stream is corrupt, and one whose recorded size is wrong.
  const EmbeddedFile files[] = {
      {"/assets/app.js", garbage, sizeof garbage - 1, 20},
      {"/index.html", index->data, index->size, index->plain_size + 1},
  };
  AssetSet broken{files, {}, {}};
  EXPECT_FALSE(broken.get("/assets/app.js"));
  EXPECT_FALSE(broken.get("/index.html"));
  EXPECT_EQ(serve(broken, "ulmora://localhost/assets/app.js", {kPolicy, kOrigin}).status, 404);
}

// Content is checked first: the wOFF and wOF2 signatures give the font type whatever the name, and
// a doctype or html tag after a byte-order mark and whitespace gives text/html even for .txt.
// Otherwise the extension decides, matched without case as /X.CSS shows, and an unknown or absent
// extension gives application/octet-stream.
TEST(ContentType, ContentIsRecognisedBeforeTheName) {
  auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* path;
    std::string_view body;
    const char* type;
  } cases[] = {
      {"/x.woff", "wOFF....", "application/font-woff"},
      {"/x.bin", "wOF2....", "application/font-woff"},
      {"/page", "<!DOCTYPE html><p>", "text/html"},
      {"/x.txt", "\xEF\xBB\xBF\n  <html lang=tr>", "text/html"},
      {"/x.js", "export const a = 1;", "text/javascript"},
      {"/X.CSS", "a{}", "text/css"},
      {"/logo.svg", "<svg/>", "image/svg+xml"},
      {"/x.unknown", "abc", "application/octet-stream"},
      {"/noext", "", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    auto b = bytes(c.body);
    EXPECT_EQ(content_type(c.path, b), c.type) << c.path;
  }
}
