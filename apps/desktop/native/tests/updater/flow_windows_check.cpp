// The updater's road on Windows under wine: check, download and verify
// through the WinHTTP client, and the installer taken out of the verified
// package and handed over, against a download host on loopback in this
// process. The program's endpoint is https; wine has no TLS host on
// loopback that the system would trust, so this check alone allows plain
// http to its own host, as the Linux tests do over TLS.
// Prints "ok <case>" or "not ok <case>: <why>".

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "lib/errors.h"
#include "recording_installer.h"
#include "signing.h"
#include "updater/updater.h"
#include "zip_fixture.h"

#include "../support/loopback_http_windows.h"

using namespace ulmora;
using namespace ulmora::updater;
using ulmora::testing::LoopbackHttp;
using ulmora::testing::TestKey;
namespace fs = std::filesystem;

namespace {

// Counts failed checks; main returns 1 if any check failed.
int failures = 0;

// The reason is printed only for a failed check.
void check(const std::string& name, bool ok, const std::string& why = "") {
  std::cout << (ok ? "ok " : "not ok ") << name << (ok || why.empty() ? "" : ": " + why) << std::endl;
  if (!ok) ++failures;
}

LoopbackHttp::Response answer(int status, std::string body) {
  LoopbackHttp::Response response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

// Only the windows-x86_64-nsis entry is listed, the key the Windows target looks for.
std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  Json m{{"version", version},
         {"notes", "Yeni sürüm"},
         {"pub_date", "2026-12-01T10:00:00Z"},
         {"platforms", {{"windows-x86_64-nsis", {{"url", url}, {"signature", signature}}}}}};
  return m.dump();
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main() {
  LoopbackHttp host;
  TestKey key = TestKey::make();
  TestKey other = TestKey::make();
  // Random, so the archive is as large as the installer and comes in pieces.
  std::string noise(300'000, '\0');
  randombytes_buf(noise.data(), noise.size());
  const std::string installer = std::string("MZ\x90\x00", 4) + noise + "end of the installer";
  // The package is a zip whose only entry is the installer, so install() must take it out of the
  // archive.
  const std::string package = ulmora::testing::make_zip({{"Ulmora_0.1.3_x64-setup.exe", installer}});
  LoopbackHttp::Response in_pieces = answer(200, package);
  in_pieces.piece = 32'768;
  host.route("/pkg.zip", in_pieces);
  // The signed text names version 0.1.3, matching the announced v0.1.3. The tampered and other-key
  // manifests use the same text, so their refusal comes from the bytes or the key and not from the
  // version.
  const std::string signed_for = "timestamp:1765584000\tfile:Ulmora_0.1.3_x64-setup.zip\tversion:0.1.3";

  UpdaterSettings settings;
  settings.pubkey = key.pubkey();
  settings.dangerous_insecure_transport_protocol = true;
  std::unique_ptr<HttpClient> http = make_http_client();
  // Each Updater gets a copy of the settings with a single endpoint on the loopback host, and all
  // of them use the one HTTP client declared above.
  auto updater_for = [&](const std::string& endpoint) {
    UpdaterSettings s = settings;
    s.endpoints = {host.url(endpoint)};
    return Updater(s, "0.1.2", windows_target(), *http);
  };

  host.route("/latest.json", answer(200, manifest("v0.1.3", host.url("/pkg.zip"), key.sign(package, signed_for))));
  host.route("/none.json", answer(204, ""));
  host.route("/same.json", answer(200, manifest("0.1.2", host.url("/pkg.zip"), key.sign(package))));
  host.route("/broken.json", answer(500, "down"));
  host.route("/tampered.json",
             answer(200, manifest("0.1.3", host.url("/pkg.zip"), key.sign(package + "x", signed_for))));
  host.route("/other-key.json", answer(200, manifest("0.1.3", host.url("/pkg.zip"), other.sign(package, signed_for))));

  // Kept for the download and install steps; if the check failed, main returns 1 before they run.
  std::optional<Update> update;
  try {
    update = updater_for("/latest.json").check();
    check("a newer version on the download host is offered",
          update && update->version.to_string() == "0.1.3" && update->url == host.url("/pkg.zip"),
          update ? update->version.to_string() : "no update");
    auto seen = host.requests();
    check("the manifest is asked for as JSON with the updater's user agent",
          !seen.empty() && seen.back().headers["accept"] == "application/json" &&
              seen.back().headers["user-agent"] == "ulmora-updater/0.1.2");
  } catch (const CommandError& e) {
    check("a newer version on the download host is offered", false, e.text());
  }

  struct NoUpdateCase {
    const char* name;
    const char* endpoint;
  };
  // A 204 answer and a manifest naming the running version both give no update.
  for (const NoUpdateCase& c : {NoUpdateCase{"status 204 means no update", "/none.json"},
                                NoUpdateCase{"the running version is no update", "/same.json"}}) {
    try {
      check(c.name, !updater_for(c.endpoint).check().has_value());
    } catch (const CommandError& e) {
      check(c.name, false, e.text());
    }
  }
  try {
    updater_for("/broken.json").check();
    check("a failing download host fails the check", false, "no failure");
  } catch (const CommandError& e) {
    check("a failing download host fails the check",
          std::string(e.text()) == "Could not fetch a valid release JSON from the remote", e.text());
  }

  if (!update) return 1;
  std::vector<std::string> events;
  std::string verified;
  try {
    // Returns the verified package bytes; only the event names are kept, for the shape check
    // below.
    verified = updater_for("/latest.json").download(*update, [&](Json event) {
      events.push_back(event["event"].get<std::string>());
    });
    check("the package is downloaded and verified", verified == package);
    // More than three events: Started first, Finished last, and Progress for every event in
    // between.
    bool shape = events.size() > 3 && events.front() == "Started" && events.back() == "Finished" &&
                 std::count(events.begin(), events.end(), "Progress") == static_cast<long>(events.size()) - 2;
    check("the download reports Started, each piece and Finished", shape, std::to_string(events.size()) + " events");
  } catch (const CommandError& e) {
    check("the package is downloaded and verified", false, e.text());
  }

  // Both manifests pass the check; the refusal must come from download(), after Finished has been
  // sent, and with a non-empty error text.
  for (const char* endpoint : {"/tampered.json", "/other-key.json"}) {
    std::string name = std::string("a package that does not verify is refused after the download: ") + endpoint;
    bool finished = false;
    try {
      Updater updater = updater_for(endpoint);
      std::optional<Update> bad = updater.check();
      updater.download(*bad, [&](Json event) { finished = finished || event["event"] == "Finished"; });
      check(name, false, "accepted");
    } catch (const CommandError& e) {
      check(name, finished && *e.text() != 0, e.text());
    }
  }

  // Recorded: the real hand-over is checked by installer_windows_check.
  ulmora::testing::RecordingInstaller system;
  try {
    // Restart is asked for, so the NSIS command line carries the restart switches and the
    // program's "--start-hidden".
    updater_for("/latest.json").install(verified, system, true);
    bool handed = system.launched.size() == 1;
    check("the installer in the package is handed over with the NSIS command line",
          handed && system.launched[0].parameters == "/P /UPDATE /R /ARGS --start-hidden",
          handed ? system.launched[0].parameters : "nothing launched");
    check("the installer is written out whole",
          handed && read_file(system.launched[0].program) == installer && system.launched[0].program.ends_with(".exe"),
          handed ? system.launched[0].program : "");
  } catch (const CommandError& e) {
    check("the installer in the package is handed over with the NSIS command line", false, e.text());
  }
  return failures == 0 ? 0 : 1;
}
