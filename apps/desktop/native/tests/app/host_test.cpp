// The program without its window, as tests and the harness drive it: commands
// by name with JSON arguments, and the embedded front-end by path.

#include "app/host.h"
#include "app/computer_name.h"
#include "assets/csp.h"
#include "embed.h"

#include <gtest/gtest.h>

#include <regex>

using namespace ulmora;

// invoke takes a command name and raw argument text. computer_name gives the same result for an
// object, extra or repeated keys, an array and null, so its arguments are never read.
TEST(HostInvoke, ComputerNameIgnoresItsArguments) {
  Host host;
  for (const char* args : {"{}", "{\"x\":1}", "{\"name\":\"a\",\"name\":\"b\"}", "[]", "null"}) {
    Outcome o = host.invoke("computer_name", args);
    EXPECT_TRUE(o.ok) << args;
    EXPECT_EQ(o.value, computer_name()) << args;
  }
}

// Lookup is exact and case-sensitive, and an empty name still produces the not-found text with two
// spaces. An ungranted plugin key gets the ACL text. Argument text that fails to parse is refused
// with the parser's message, prefixed with the command name.
TEST(HostInvoke, RejectionTexts) {
  Host host;
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"Computer_name", "{}", "Command Computer_name not found"},
      {"computer_nam", "{}", "Command computer_nam not found"},
      {"", "{}", "Command  not found"},
      {"plugin:window|close", "{}", "Command plugin:window|close not allowed by ACL"},
      {"computer_name", "{\"a\":",
       "invalid args for command `computer_name`: "
       "parse error at line 1, column 6: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
  };
  for (const auto& c : cases) {
    Outcome o = host.invoke(c.command, c.args);
    EXPECT_FALSE(o.ok) << c.command;
    EXPECT_EQ(o.value, c.text) << c.command << " " << c.args;
  }
}

// The program's own commands, as registered: a missing, mistyped or repeated
// argument is refused with the reader's text before any body runs.
TEST(HostInvoke, ArgumentErrorsOfTheProgramsCommands) {
  Host host;
  // Each text is "invalid args `<field>` for command `<name>`: " followed by the reader's message.
  // For example, 256 in data is outside u8, a string where bytes are expected is refused, and a
  // repeated name is refused rather than either value being kept.
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"secure_get", "{}", "invalid args `key` for command `secure_get`: command secure_get missing required key key"},
      {"secure_get", "{\"key\":null}",
       "invalid args `key` for command `secure_get`: invalid type: unit value, expected a string"},
      {"secure_set", "{\"key\":\"k\"}",
       "invalid args `value` for command `secure_set`: command secure_set missing required key value"},
      {"secure_delete", "{\"key\":5}",
       "invalid args `key` for command `secure_delete`: invalid type: integer `5`, expected a string"},
      {"save_download", "{\"data\":[1]}",
       "invalid args `name` for command `save_download`: command save_download missing required key name"},
      {"save_download", "{\"name\":\"a.xlsx\",\"data\":[1,256]}",
       "invalid args `data` for command `save_download`: invalid value: integer `256`, expected u8"},
      {"save_download", "{\"name\":\"a.xlsx\",\"data\":\"AAEC\"}",
       "invalid args `data` for command `save_download`: invalid type: string \"AAEC\", expected a sequence"},
      {"save_download", "{\"name\":\"a\",\"name\":\"b\",\"data\":[]}",
       "invalid args `name` for command `save_download`: duplicate field `name`"},
      {"print_raw", "{\"data\":\"^XA^XZ\"}",
       "invalid args `target` for command `print_raw`: command print_raw missing required key target"},
      {"printer_status", "{}",
       "invalid args `target` for command `printer_status`: command printer_status missing required key target"},
      {"edevlet_get", "{\"url\":1}",
       "invalid args `url` for command `edevlet_get`: invalid type: integer `1`, expected a string"},
      {"edevlet_get", "{\"url\":\"https://e.example/api.php\",\"session\":5}",
       "invalid args `session` for command `edevlet_get`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    Outcome o = host.invoke(c.command, c.args);
    EXPECT_FALSE(o.ok) << c.command << " " << c.args;
    EXPECT_EQ(o.value, c.text) << c.command << " " << c.args;
  }
}

TEST(HostServe, EmbeddedFrontEndIsServedWithItsPolicy) {
  Host host;
  // "/" is served as /index.html. Its policy is the configured one plus a script-src, giving 6
  // directives: five configured (default, connect, style, font, img) and script-src.
  assets::Response page = host.serve("ulmora://localhost/");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.served_path, "/index.html");
  EXPECT_EQ(page.content_type, "text/html");
  std::string html(page.body.begin(), page.body.end());
  EXPECT_NE(html.find("<div id=\"root\">"), std::string::npos);
  ASSERT_NE(page.header("Content-Security-Policy"), nullptr);
  const std::string& policy = *page.header("Content-Security-Policy");
  EXPECT_EQ(assets::Policy::parse(policy).size(), 6u);
  EXPECT_EQ(policy.rfind(std::string(app_config().content_security_policy) + "; script-src 'self' 'sha256-", 0), 0u);

  // The script the page loads is served as JavaScript without a policy, and
  // its digest is the one the policy lists.
  std::smatch m;
  // Pulls the script path out of the page. The optional "." matches both "./assets/..." and
  // "/assets/...".
  ASSERT_TRUE(std::regex_search(html, m, std::regex("src=\"\\.?(/assets/index-[^\"]+\\.js)\""))) << html;
  assets::Response script = host.serve("ulmora://localhost" + m[1].str());
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.content_type, "text/javascript");
  EXPECT_EQ(script.header("Content-Security-Policy"), nullptr);
  EXPECT_EQ(*script.header("Access-Control-Allow-Origin"), "ulmora://localhost");
  std::string bytes(script.body.begin(), script.body.end());
  // Finding the served script's source token in the page policy ties the bytes served to the
  // digest the page allows.
  EXPECT_NE(policy.find(embed::sha256_source(bytes)), std::string::npos);

  // Routes of the page's router get the page, with the policy.
  assets::Response route = host.serve("ulmora://localhost/contacts/new");
  EXPECT_EQ(route.served_path, "/index.html");
  EXPECT_NE(route.header("Content-Security-Policy"), nullptr);
}

// For each embedded file, get must decompress to exactly the recorded plain_size.
TEST(HostServe, EveryEmbeddedFileDecompresses) {
  const auto& set = assets::embedded_assets();
  ASSERT_FALSE(set.files.empty());
  for (const auto& file : set.files) {
    auto bytes = set.get(file.path);
    ASSERT_TRUE(bytes) << file.path;
    EXPECT_EQ(bytes->size(), file.plain_size) << file.path;
  }
}
