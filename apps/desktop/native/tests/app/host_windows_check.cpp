// Cross-built with mingw-w64 and run under wine: the program without its
// window, as the Windows build makes it. The embedded front-end is decoded
// by the Windows build's own Brotli and served with its policy, and commands
// reach the dispatcher through the compiled-in configuration and permission
// tables.

#include "app/host.h"

#include <sodium.h>

#include <regex>
#include <string>

#include "support/check_report.h"

using namespace ulmora;
using ulmora::testing::check;

namespace {

// Copies the response body bytes into a string for searching and hashing.
std::string text_of(const assets::Response& r) { return std::string(r.body.begin(), r.body.end()); }

// The policy source of a script: 'sha256-' and its digest in Base64.
std::string sha256_source(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

// Formats an outcome as "ok" or "err" followed by its JSON value, for failure details.
std::string shown(const Outcome& o) { return (o.ok ? "ok " : "err ") + o.value.dump(); }

}  // namespace

int main() {
  // libsodium must be initialised before hashing, so failure exits with status 1 at once.
  if (sodium_init() < 0) return 1;
  Host host;
  const std::string origin(kAppOrigin);

  assets::Response page = host.serve(origin + "/");
  const std::string html = text_of(page);
  const std::string* policy = page.header("Content-Security-Policy");
  check("serve: the origin gets the page with the configured policy and a script-src",
        page.status == 200 && page.served_path == "/index.html" && page.content_type == "text/html" &&
            html.find("<div id=\"root\">") != std::string::npos && policy != nullptr &&
            policy->starts_with(std::string(app_config().content_security_policy) + "; script-src 'self' 'sha256-"),
        page.served_path + " " + page.content_type + " " + (policy ? *policy : "(no policy)"));

  std::smatch m;
  // If the page names no script, the else branch records a failure carrying the page text, and the
  // two script checks are skipped.
  if (std::regex_search(html, m, std::regex("src=\"\\.?(/assets/index-[^\"]+\\.js)\""))) {
    assets::Response script = host.serve(origin + m[1].str());
    const std::string bytes = text_of(script);
    const std::string* cors = script.header("Access-Control-Allow-Origin");
    check("serve: the script decodes byte for byte to the file whose digest the policy lists",
          script.status == 200 && script.content_type == "text/javascript" && policy != nullptr &&
              policy->find(sha256_source(bytes)) != std::string::npos,
          script.content_type + ", " + std::to_string(bytes.size()) + " bytes, " + sha256_source(bytes));
    check("serve: the script carries the origin's CORS header and no policy",
          cors != nullptr && *cors == origin && script.header("Content-Security-Policy") == nullptr,
          cors ? *cors : "(no CORS header)");
  } else {
    check("serve: the page names its script", false, html);
  }

  assets::Response route = host.serve(origin + "/contacts/new");
  check("serve: a route of the page's router gets the page",
        route.served_path == "/index.html" && route.header("Content-Security-Policy") != nullptr, route.served_path);

  // Starts false when nothing is embedded, so an empty set fails the check as well as a file that
  // decodes to the wrong size.
  bool every = !assets::embedded_assets().files.empty();
  std::string broken;
  for (const auto& file : assets::embedded_assets().files) {
    auto bytes = assets::embedded_assets().get(file.path);
    if (!bytes || bytes->size() != file.plain_size) {
      every = false;
      broken += std::string(file.path) + " ";
    }
  }
  // The detail lists the path of each file that failed to decode or has the wrong size, separated
  // by spaces.
  check("serve: every embedded file decodes to its size", every, broken);

  // Each expected Outcome is compared on both ok and value. The opener case shows that a granted
  // command still refuses a URL outside its scope.
  struct Case {
    const char* name;
    const char* command;
    const char* args;
    Outcome expected;
  } cases[] = {
      {"commands: the configured version", "plugin:app|version", "{}", {true, Json("0.1.2")}},
      {"commands: the configured identifier", "plugin:app|identifier", "{}", {true, Json("app.ulmora.desktop")}},
      {"commands: a command the tables do not grant",
       "plugin:window|close",
       "{}",
       {false, Json("Command plugin:window|close not allowed by ACL")}},
      {"commands: an address outside the opener's scope",
       "plugin:opener|open_url",
       R"({"url":"file:///C:/windows/notepad.exe"})",
       {false, Json("Not allowed to open url file:///C:/windows/notepad.exe")}},
      {"commands: an unknown command", "computer_nam", "{}", {false, Json("Command computer_nam not found")}},
  };
  for (const auto& c : cases) {
    Outcome got = host.invoke(c.command, c.args);
    check(c.name, got.ok == c.expected.ok && got.value == c.expected.value, shown(got));
  }
  // The process exit status comes from check_failures.
  return ulmora::testing::check_failures();
}
