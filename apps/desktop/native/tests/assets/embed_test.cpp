/*
 * Tests the build-time embedding helpers: sha256_source turns text into a quoted CSP hash source,
 * inline_scripts and inline_styles pull inline element bodies out of HTML, cpp_literal writes
 * bytes as a C++ string literal, and generate_config validates the JSON configuration document.
 * Each test stands alone and is table-driven where it can be. Expected error texts are compared
 * exactly, so their wording is part of what generate_config must keep.
 */
#include "embed.h"

#include <gtest/gtest.h>

using namespace ulmora::embed;

TEST(Sha256Source, KnownDigests) {
  // The empty text's digest, and one from the examples of the CSP standard.
  EXPECT_EQ(sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(sha256_source("alert('Hello, world.');"), "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
  // The length is 53: the opening quote and sha256- make 8, a 32-byte digest in base64 is 44
  // characters, and the closing quote is 1.
  EXPECT_EQ(sha256_source("x").size(), 53u);
}

// The cases fix the scanning rules: tag names match without case, and a script is skipped only for
// a real src attribute, not for src as a value or inside data-src. Attribute values may hold '>',
// commented-out markup is ignored, and scripts is not a script tag. Every style counts whatever
// its attributes, and an element with no closing tag runs to the end of the text.
TEST(InlineElements, OnlyInlineScriptsAndAllStylesAreFound) {
  struct Case {
    const char* html;
    std::vector<std::string> scripts;
    std::vector<std::string> styles;
  } cases[] = {
      {"<!doctype html><div id=\"root\"></div>", {}, {}},
      {"<script type=\"module\" crossorigin src=\"./a.js\"></script>", {}, {}},
      {"<script>a()</script><SCRIPT defer>b()</SCRIPT>", {"a()", "b()"}, {}},
      {"<script data-x=\"src\">c()</script>", {"c()"}, {}},
      {"<script data-src=\"x\">d()</script>", {"d()"}, {}},
      {"<script src='x.js' data-y=\">\">e()</script>", {}, {}},
      {"<!-- <script>hidden()</script> --><script>shown()</script>", {"shown()"}, {}},
      {"<scripts>no</scripts><style>p{}</style><style media=print>q{}</style>", {}, {"p{}", "q{}"}},
      {"<script>unterminated", {"unterminated"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inline_scripts(c.html), c.scripts) << c.html;
    EXPECT_EQ(inline_styles(c.html), c.styles) << c.html;
  }
}

// Beyond every byte value the input adds a control byte followed by a digit, then a quote, a
// question mark and a backslash: spots where a shorter escape would swallow the next digit or a
// raw character would end or alter the literal.
TEST(CppLiteral, RoundTripsEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  all += "1\0012\"?\\";
  std::string literal = cpp_literal(all);
  // Decode the literal the way the compiler reads the forms it emits: quoted
  // pieces separated by line breaks, raw printable bytes and 3-digit octal
  // escapes inside.
  std::string decoded;
  // inside tracks whether the scan is between quotes. A backslash opens a three-digit octal
  // escape, so \101 decodes as 1*64 + 0*8 + 1 = 65.
  bool inside = false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    char c = literal[i];
    if (c == '"') {
      inside = !inside;
    } else if (!inside) {
      // Adjacent literals join only across whitespace, so nothing else may sit between the quoted
      // pieces.
      ASSERT_TRUE(c == '\n' || c == ' ') << "stray byte between pieces";
    } else if (c == '\\') {
      ASSERT_LE(i + 3, literal.size());
      decoded.push_back(
          static_cast<char>((literal[i + 1] - '0') * 64 + (literal[i + 2] - '0') * 8 + (literal[i + 3] - '0')));
      i += 3;
    } else {
      decoded.push_back(c);
    }
  }
  EXPECT_EQ(decoded, all);
}

TEST(GenerateConfig, RefusesIncompleteOrMistypedDocuments) {
  // A minimal document that must be accepted; each case below changes one key in a copy of it, so
  // a failure points at that one change.
  auto valid = nlohmann::json::parse(R"({
    "identity": {"appName": "A", "appVersion": "1.2.3", "identifier": "x.y"},
    "package": {"packageName": "a", "description": "a"},
    "frontEnd": {"devServerUrl": "http://127.0.0.1:1420/", "distFolder": "../dist"},
    "packaging": {"icons": []},
    "window": {"windowList": [{"label": "main", "title": "A", "url": "index.html", "width": 10, "height": 10}]},
    "security": {"contentSecurityPolicy": "default-src 'self'"},
    "plugins": {"updater": {"endpoints": ["https://example.invalid/latest.json"], "pubkey": ""}}
  })");
  EXPECT_NO_THROW(generate_config(valid));

  // Each case gives a JSON pointer into the document, the value to put there and the exact message
  // expected. Messages name keys with dots and array elements with [] rather than indices.
  struct Case {
    const char* pointer;
    nlohmann::json value;  // null removes the key
    const char* message;
  } cases[] = {
      {"/identity/appName", nullptr, "missing key identity.appName"},
      {"/identity/appVersion", "1.2", "identity.appVersion must be a semantic version such as 1.2.3"},
      {"/identity/extra", 1, "unknown key identity.extra"},
      {"/window/windowList/0/width", "wide", "window.windowList[].width must be a size in pixels"},
      {"/window/windowList/0/minWidth", 20, "window.windowList[] must be at least as large as its minimum size"},
      {"/window/windowList/0/resizable", "yes", "window.windowList[].resizable must be true or false"},
      {"/window/windowList/0/colour", "red", "unknown key window.windowList[].colour"},
      {"/window/windowList", nlohmann::json::array(), "window.windowList must be a non-empty array of windows"},
      {"/plugins/updater/endpoints", {"http://example.invalid/"}, "plugins.updater.endpoints must be https addresses"},
      {"/security", nullptr, "missing key security"},
  };
  for (const auto& c : cases) {
    auto doc = valid;
    nlohmann::json::json_pointer ptr(c.pointer);
    // A null value erases the last pointer segment from its parent, so /security removes the whole
    // section. Any other value is written, adding the key if absent, as with /identity/extra.
    if (c.value.is_null()) {
      doc[ptr.parent_pointer()].erase(ptr.back());
    } else {
      doc[ptr] = c.value;
    }
    // Accepting a mutated document is a failure, and the refusal must be a std::runtime_error
    // whose text matches exactly.
    try {
      generate_config(doc);
      ADD_FAILURE() << c.pointer << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.pointer;
    }
  }
}
