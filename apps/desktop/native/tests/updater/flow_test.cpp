// The page's whole road through the updater: "plugin:updater|check" and
// "plugin:updater|download_and_install" through the permission check and
// the dispatcher, against a loopback download host over HTTPS, with a key
// pair made here and the installer hand-over and the exit recorded.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "acl/commands.h"
#include "lib/errors.h"
#include "plugins/commands.h"
#include "recording_installer.h"
#include "signing.h"
#include "update_host.h"
#include "updater/log.h"
#include "updater/minisign.h"
#include "zip_fixture.h"

#include "../support/answer.h"
#include "../support/patience.h"

using namespace ulmora;
using ulmora::testing::TestKey;
using ulmora::testing::UpdateHost;
namespace fs = std::filesystem;

namespace {

// Records restart and exit requests instead of acting on them, so tests can assert that a good
// install asked for exit status 0 exactly once and that refused or failed installs asked for
// nothing.
struct FakeProcess final : plugins::ProcessControl {
  int restarts = 0;
  std::vector<int> exits;
  void restart() override { ++restarts; }
  void exit(int status) override { exits.push_back(status); }
};

// Fills the opener slot of PluginServices with methods that do nothing.
struct NoOpener final : plugins::Opener {
  void open_url(const std::string&) override {}
  void reveal(const std::vector<std::string>&) override {}
};

// A call's answer and the messages of its channel.
struct Answer : ulmora::testing::Answer {
  // Appended by the channel sink in call() under the base's mutex m, in arrival order; tests
  // compare each stored index with its position to show the numbering starts at 0 and has no gap.
  std::vector<std::pair<std::uint64_t, Json>> messages;  // channel index, message

  // Waits up to the shared patience() limit; on timeout it records a non-fatal failure and still
  // returns whatever value holds, so the test goes on and fails on its own expectations instead of
  // hanging. The value is read under m, the lock the channel sink also takes.
  Json wait() {
    if (!wait_for(ulmora::testing::patience())) ADD_FAILURE() << "no answer";
    std::lock_guard lock(m);
    return value;
  }
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which then
// fails the content comparison.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Built with an explicit length of 4 for the first piece because it holds a zero byte that would
// otherwise end the literal. At over 300,000 bytes the body arrives in several pieces, which the
// Progress checks rely on.
const std::string kInstaller = std::string("MZ\x90\x00", 4) + std::string(300000, 'i') + "end of the NSIS installer";

}  // namespace

// Each test gets a fresh download host, a freshly generated key, a recording installer, a fake
// process and a dispatcher with the ACL and plugin commands registered, so nothing carries over
// between tests.
class UpdaterFlow : public ::testing::Test {
 protected:
  UpdateHost host;
  // Its public key is the one the updater trusts; offer() signs with it, while a second TestKey
  // gives the "other key" refusal.
  TestKey key = TestKey::make();
  ulmora::testing::RecordingInstaller installer;
  FakeProcess process;
  NoOpener opener;
  // Must be declared before the dispatcher, which is built on it: members are constructed in
  // declaration order and destroyed in reverse.
  WorkerPool pool{8};
  Dispatcher dispatcher{pool};
  // Shared with the registered commands, which read it at each call, so a test can change http,
  // endpoints or limits between calls and the next call sees the change.
  std::shared_ptr<PluginServices> services = std::make_shared<PluginServices>();
  std::vector<std::string> log_lines;
  std::mutex log_mutex;

  // The version 0.1.2 set here is what every check compares against, and it also appears in the
  // user agent and in the endpoint placeholders.
  void SetUp() override {
    services->app_name = "Ulmora";
    services->app_version = "0.1.2";
    services->identifier = "app.ulmora.desktop";
    services->authority = &program_authority();
    services->updater.endpoints = {host.url("/desktop/latest.json")};
    services->updater.pubkey = key.pubkey();
    // The arch is set explicitly so that the platform keys looked up are windows-x86_64-nsis and
    // then windows-x86_64, as OnlyThisPlatformsEntryCounts expects.
    services->target = updater::windows_target();
    services->target.arch = "x86_64";
    // Trusts the host's own CA file; a client made without it rejects the host, which
    // ACheckThatFindsNoValidReleaseFails relies on.
    services->http = make_http_client({.ca_file = host.ca_file()});
    services->installer = &installer;
    services->opener = &opener;
    services->process = &process;
    register_acl_commands(dispatcher);
    register_plugin_commands(dispatcher, services);
    // Log lines may come from worker threads, so they are collected under log_mutex and tests read
    // them under the same lock.
    updater::set_log_sink([this](const std::string& line) {
      std::lock_guard lock(log_mutex);
      log_lines.push_back(line);
    });
  }
  // Clears the sink so nothing calls the lambda after the fixture that it captured is gone.
  void TearDown() override { updater::set_log_sink(nullptr); }

  std::shared_ptr<Answer> call(const std::string& command, Json args) {
    auto answer = std::make_shared<Answer>();
    Invocation inv;
    inv.command = command;
    inv.args = std::move(args);
    inv.window = "main";
    inv.origin = "ulmora://localhost";
    inv.responder = ulmora::testing::keeping_responder(answer);
    inv.channel_sink = [answer](const std::string& id, std::uint64_t index, Json message) {
      EXPECT_EQ(id, "7");
      std::lock_guard lock(answer->m);
      answer->messages.emplace_back(index, std::move(message));
    };
    dispatcher.dispatch(std::move(inv));
    return answer;
  }

  // Resolves or fails the test; returns the answer.
  Json resolved(const std::string& command, Json args = Json::object()) {
    auto a = call(command, std::move(args));
    Json v = a->wait();
    EXPECT_TRUE(a->ok) << command << " rejected: " << v;
    return v;
  }
  // Returns the rejection text, or the JSON dump when the rejection value is not a string, so
  // comparisons still show what came back.
  std::string rejected(const std::string& command, Json args = Json::object()) {
    auto a = call(command, std::move(args));
    Json v = a->wait();
    EXPECT_FALSE(a->ok) << command << " resolved: " << v;
    return v.is_string() ? v.get<std::string>() : v.dump();
  }

  // Points the manifest's only platform entry at /pkg on the same host. Each call replaces both
  // routes, and tests rely on the latest offer being what the next check and download see.
  void offer(const std::string& version, const std::string& package, const std::string& signature,
             const std::string& platform = "windows-x86_64-nsis") {
    host.route("/pkg", {200, package});
    Json manifest = {{"version", version},
                     {"notes", "Hata düzeltmeleri"},
                     {"pub_date", "2026-12-10T08:00:00Z"},
                     {"platforms", {{platform, {{"url", host.url("/pkg")}, {"signature", signature}}}}}};
    host.route("/desktop/latest.json", {200, manifest.dump(), {{"Content-Type", "application/json"}}});
  }

  // Falls back to 0 when the answer has no rid, after recording a failure if it is not an object.
  std::uint32_t check_rid() {
    Json update = resolved("plugin:updater|check");
    EXPECT_TRUE(update.is_object()) << update;
    return update.value("rid", 0u);
  }

  // "__CHANNEL__:7" names channel 7; call()'s sink expects that id on every message.
  Json install_args(std::uint32_t rid) { return Json{{"onEvent", "__CHANNEL__:7"}, {"rid", rid}}; }
};

// A 204 answer means no update. Each listed version is not newer than 0.1.2: equal, equal with a
// "v", older, a prerelease of the same version, and the same version with build metadata. No
// handle is kept for any of them.
TEST_F(UpdaterFlow, NoUpdateWhenTheHostHasNothingNewer) {
  host.route("/desktop/latest.json", {204, ""});
  EXPECT_EQ(resolved("plugin:updater|check"), nullptr);

  for (const char* version : {"0.1.2", "v0.1.2", "0.1.1", "0.1.2-beta.1", "0.1.2+rebuild"}) {
    offer(version, kInstaller, key.sign(kInstaller));
    EXPECT_EQ(resolved("plugin:updater|check"), nullptr) << version;
  }
  EXPECT_EQ(services->resources.size(), 0u);
}

TEST_F(UpdaterFlow, ANewerVersionIsOfferedUnderANewHandle) {
  offer("v0.1.3", kInstaller, key.sign(kInstaller));
  Json update = resolved("plugin:updater|check");
  ASSERT_TRUE(update.is_object());
  std::vector<std::string> keys;
  for (const auto& [k, v] : update.items()) keys.push_back(k);
  // The keys must come in exactly this order; rawJson keeps the "v0.1.3" as served while version
  // drops the "v".
  EXPECT_EQ(keys, (std::vector<std::string>{"rid", "currentVersion", "version", "date", "body", "rawJson"}));
  EXPECT_EQ(update["currentVersion"], "0.1.2");
  EXPECT_EQ(update["version"], "0.1.3");
  EXPECT_EQ(update["date"], "2026-12-10T08:00:00Z");
  EXPECT_EQ(update["body"], "Hata düzeltmeleri");
  EXPECT_EQ(update["rawJson"]["version"], "v0.1.3");

  // Only the manifest is fetched; a check never asks for the package.
  auto requests = host.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/desktop/latest.json");
  EXPECT_EQ(requests[0].headers["accept"], "application/json");
  EXPECT_EQ(requests[0].headers["user-agent"], "ulmora-updater/0.1.2");

  // Every positive check keeps a new handle; the earlier ones stay.
  offer("0.1.3-beta.1", kInstaller, key.sign(kInstaller));
  Json beta = resolved("plugin:updater|check");
  EXPECT_EQ(beta["version"], "0.1.3-beta.1");
  EXPECT_NE(beta["rid"], update["rid"]);
  EXPECT_EQ(services->resources.size(), 2u);
}

// A 404, a 500 and a body that is not JSON all give the same page-facing text; only the log's last
// line tells the deserialize failure apart.
TEST_F(UpdaterFlow, ACheckThatFindsNoValidReleaseFails) {
  const std::string text = "Could not fetch a valid release JSON from the remote";
  for (int status : {404, 500}) {
    host.route("/desktop/latest.json", {status, "{}"});
    EXPECT_EQ(rejected("plugin:updater|check"), text) << status;
  }
  host.route("/desktop/latest.json", {200, "<html>maintenance</html>"});
  EXPECT_EQ(rejected("plugin:updater|check"), text);
  {
    std::lock_guard lock(log_mutex);
    ASSERT_FALSE(log_lines.empty());
    EXPECT_EQ(log_lines.back().rfind("failed to deserialize update response: ", 0), 0u) << log_lines.back();
  }

  // A host whose certificate the system does not trust is no host at all.
  services->http = make_http_client();
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  EXPECT_EQ(rejected("plugin:updater|check"), text);
}

// Entries for another installer kind, arch or system are not used, and the error names the two
// keys tried, in order. A plain windows-x86_64 entry is accepted as the fallback.
TEST_F(UpdaterFlow, OnlyThisPlatformsEntryCounts) {
  for (const char* platform : {"windows-x86_64-msi", "windows-aarch64", "linux-x86_64"}) {
    offer("0.1.3", kInstaller, key.sign(kInstaller), platform);
    EXPECT_EQ(rejected("plugin:updater|check"),
              "None of the fallback platforms `windows-x86_64-nsis`, `windows-x86_64` were found in the response "
              "`platforms` object")
        << platform;
  }
  offer("0.1.3", kInstaller, key.sign(kInstaller), "windows-x86_64");
  EXPECT_EQ(resolved("plugin:updater|check")["version"], "0.1.3");
}

// A redirect from the TLS host to the second host is not followed, and that host never receives a
// request; a redirect within the TLS host is followed.
TEST_F(UpdaterFlow, RedirectsOfTheManifestStayOnHttps) {
  UpdateHost plain(false);
  Json manifest = {{"version", "0.1.3"}, {"url", host.url("/pkg")}, {"signature", key.sign(kInstaller)}};
  plain.route("/latest.json", {200, manifest.dump()});
  host.route("/desktop/latest.json", {302, "", {{"Location", plain.url("/latest.json")}}});
  EXPECT_EQ(rejected("plugin:updater|check"), "Could not fetch a valid release JSON from the remote");
  EXPECT_TRUE(plain.requests().empty());

  host.route("/moved.json", {200, manifest.dump()});
  host.route("/desktop/latest.json", {302, "", {{"Location", host.url("/moved.json")}}});
  EXPECT_EQ(resolved("plugin:updater|check")["version"], "0.1.3");
}

// Each placeholder is filled from this build, windows, x86_64 and 0.1.2, and the percent-encoded
// form of the bundle type placeholder is filled as well, giving nsis.
TEST_F(UpdaterFlow, EndpointPlaceholdersNameThisBuild) {
  services->updater.endpoints = {host.url("/{{target}}/{{arch}}/{{current_version}}/%7B%7Bbundle_type%7D%7D.json")};
  host.route("/windows/x86_64/0.1.2/nsis.json", {204, ""});
  EXPECT_EQ(resolved("plugin:updater|check"), nullptr);
  EXPECT_EQ(host.requests().back().path, "/windows/x86_64/0.1.2/nsis.json");
}

// Both configuration errors are reported before any request is made.
TEST_F(UpdaterFlow, TheEndpointMustBeHttps) {
  services->updater.endpoints = {"http://127.0.0.1:9/desktop/latest.json"};
  EXPECT_EQ(rejected("plugin:updater|check"),
            "The configured updater endpoint must use a secure protocol like `https`.");
  services->updater.endpoints.clear();
  EXPECT_EQ(rejected("plugin:updater|check"), "Updater does not have any endpoints set.");
  EXPECT_TRUE(host.requests().empty());
}

TEST_F(UpdaterFlow, InstallsTheVerifiedInstallerAndEnds) {
  // The signed version v0.1.3 matches the announced 0.1.3; the "wrong signed version" case shows
  // that a different one is refused.
  offer("0.1.3", kInstaller, key.sign(kInstaller, "timestamp:1765584000\tfile:setup.exe\tversion:v0.1.3"));
  host.route("/pkg", {200, kInstaller, {}, true, 65536});
  std::uint32_t rid = check_rid();
  auto a = call("plugin:updater|download_and_install", install_args(rid));
  a->wait();
  ASSERT_TRUE(a->ok) << a->value;

  // Events: Started with the size, Progress pieces adding up to it, then
  // Finished, numbered from 0 without a gap.
  ASSERT_GE(a->messages.size(), 3u);
  // Each message's index must equal its position.
  for (std::size_t i = 0; i < a->messages.size(); ++i) EXPECT_EQ(a->messages[i].first, i);
  EXPECT_EQ(a->messages.front().second, (Json{{"event", "Started"}, {"data", {{"contentLength", kInstaller.size()}}}}));
  EXPECT_EQ(a->messages.back().second, (Json{{"event", "Finished"}}));
  std::uint64_t sum = 0;
  // Every message between Started and Finished must be Progress, and their chunk lengths must add
  // up to the whole body.
  for (std::size_t i = 1; i + 1 < a->messages.size(); ++i) {
    EXPECT_EQ(a->messages[i].second["event"], "Progress");
    sum += a->messages[i].second["data"]["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(sum, kInstaller.size());
  EXPECT_GT(a->messages.size(), 3u) << "a 300 kB body arrives in more than one piece";

  // The installer is written out as installer.exe with the downloaded bytes unchanged, launched
  // with the restart switches and the program's "--start-hidden", and one exit with status 0
  // follows.
  ASSERT_EQ(installer.launched.size(), 1u);
  const auto& cmd = installer.launched[0];
  EXPECT_EQ(fs::path(cmd.program).filename(), "installer.exe");
  EXPECT_EQ(read_file(cmd.program), kInstaller);
  EXPECT_EQ(cmd.parameters, "/P /UPDATE /R /ARGS --start-hidden");
  EXPECT_EQ(process.exits, std::vector<int>{0});

  auto requests = host.requests();
  EXPECT_EQ(requests.back().path, "/pkg");
  // The package is asked for as octet-stream, unlike the manifest's application/json.
  EXPECT_EQ(requests.back().headers["accept"], "application/octet-stream");
  {
    std::lock_guard lock(log_mutex);
    EXPECT_EQ(log_lines.back(), "Executing updater " + cmd.program + " with parameters: " + cmd.parameters);
  }
}

TEST_F(UpdaterFlow, AZipPackageGivesUpItsInstaller) {
  // The installer is taken from the archive's .exe entry, and the text file beside it is ignored.
  std::string zip = ulmora::testing::make_zip({{"notes.txt", "x"}, {"Ulmora_0.1.3_x64-setup.exe", kInstaller}});
  offer("0.1.3", zip, key.sign(zip));
  auto a = call("plugin:updater|download_and_install", install_args(check_rid()));
  a->wait();
  ASSERT_TRUE(a->ok) << a->value;
  ASSERT_EQ(installer.launched.size(), 1u);
  EXPECT_EQ(read_file(installer.launched[0].program), kInstaller);
  EXPECT_EQ(process.exits, std::vector<int>{0});

  // A package of this kind is launched through msiexec; the second install's files go in a
  // directory named "2" under the installer's root.
  std::string msi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi";
  offer("0.1.3", msi, key.sign(msi));
  a = call("plugin:updater|download_and_install", install_args(check_rid()));
  a->wait();
  ASSERT_EQ(installer.launched.size(), 2u);
  EXPECT_EQ(installer.launched[1].program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(installer.launched[1].args[1], (installer.root / "2" / "installer.msi").string());
}

// Each of these is refused after the download, with "Finished" sent, and
// nothing is written or run.
TEST_F(UpdaterFlow, RefusedPackagesAreNeitherWrittenNorRun) {
  // A second key with a different id, so its signature is refused by key id before the contents
  // are checked.
  TestKey other = TestKey::make();
  std::string zip_without = ulmora::testing::make_zip({{"readme.txt", "no installer here"}});
  struct Case {
    const char* name;
    std::string version;
    std::string served;
    std::string signature;
    std::string text;
  } cases[] = {
      {"bad signature", "0.1.3", kInstaller, "bm90IGEgc2lnbmF0dXJl",
       "the update's signature is not a valid minisign signature"},
      {"other key", "0.1.3", kInstaller, other.sign(kInstaller),
       "the update was signed with key " + updater::key_id_hex(other.id) + ", not with the updater's key " +
           updater::key_id_hex(key.id)},
      {"tampered bytes", "0.1.3", kInstaller + "!", key.sign(kInstaller),
       "the update's signature does not match its contents"},
      {"wrong signed version", "0.1.4", kInstaller, key.sign(kInstaller, "timestamp:1\tversion:v0.1.3"),
       "The update was signed for version v0.1.3 but the update endpoint announced version 0.1.4. The endpoint "
       "response may have been tampered with to force installing a different release."},
      {"zip without installer", "0.1.3", zip_without, key.sign(zip_without),
       "binary for the current target not found in the archive"},
      {"not an installer", "0.1.3", "<html>", key.sign("<html>"), "invalid updater binary format"},
  };
  // The installer's directory count and launch list stay as they were for every case, and no exit
  // is requested.
  int dirs_before = installer.dirs;
  for (const auto& c : cases) {
    offer(c.version, c.served, c.signature);
    auto a = call("plugin:updater|download_and_install", install_args(check_rid()));
    a->wait();
    EXPECT_FALSE(a->ok) << c.name;
    EXPECT_EQ(a->value, c.text) << c.name;
    ASSERT_FALSE(a->messages.empty()) << c.name;
    EXPECT_EQ(a->messages.back().second, (Json{{"event", "Finished"}})) << c.name;
  }
  EXPECT_EQ(installer.dirs, dirs_before);
  EXPECT_TRUE(installer.launched.empty());
  EXPECT_TRUE(process.exits.empty());
}

// A failing status ends the download before Started, so no message is sent.
TEST_F(UpdaterFlow, DownloadFailuresSendNoEvents) {
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  std::uint32_t rid = check_rid();
  for (int status : {404, 500}) {
    host.route("/pkg", {status, "gone"});
    auto a = call("plugin:updater|download_and_install", install_args(rid));
    a->wait();
    EXPECT_EQ(a->value, "Download request failed with status: " + std::to_string(status));
    EXPECT_TRUE(a->messages.empty());
  }

  // With a 1000-byte limit, a body that announces its length is refused. One that does not is
  // refused while reading, after Started has already gone out.
  services->limits.package.max_body_bytes = 1000;
  host.route("/pkg", {200, kInstaller});
  EXPECT_EQ(rejected("plugin:updater|download_and_install", install_args(rid)),
            "the update package is larger than 1000 bytes");
  host.route("/pkg", {200, kInstaller, {}, false});  // no length announced: cut off while reading
  auto a = call("plugin:updater|download_and_install", install_args(rid));
  a->wait();
  EXPECT_EQ(a->value, "the update package is larger than 1000 bytes");
  EXPECT_EQ(a->messages.front().second["event"], "Started");
  EXPECT_TRUE(process.exits.empty());
}

TEST_F(UpdaterFlow, AStalledDownloadIsGivenUp) {
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  std::uint32_t rid = check_rid();
  // Lowered to one second so the stall is detected well within the test's patience.
  services->limits.package.low_speed_time = std::chrono::seconds(1);
  // The host stays silent for as long as the test waits, so only the
  // program's own one second can end the download.
  host.route("/pkg", {200, kInstaller, {}, true, 0, ulmora::testing::patience()});
  std::string text = rejected("plugin:updater|download_and_install", install_args(rid));
  EXPECT_NE(text.find("Operation too slow"), std::string::npos) << text;
  EXPECT_TRUE(installer.launched.empty());
}

// Without an announced length, contentLength is null instead of a number.
TEST_F(UpdaterFlow, AnUnknownLengthStartsWithNull) {
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  host.route("/pkg", {200, kInstaller, {}, false});
  auto a = call("plugin:updater|download_and_install", install_args(check_rid()));
  a->wait();
  ASSERT_TRUE(a->ok) << a->value;
  EXPECT_EQ(a->messages.front().second, (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
}

// With restartAfterInstall false only "/P /UPDATE" is passed. When the system refuses the launch,
// its text reaches the page unchanged and no second exit is requested.
TEST_F(UpdaterFlow, RestartChoiceAndSystemRefusal) {
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  std::uint32_t rid = check_rid();
  Json args = install_args(rid);
  args["restartAfterInstall"] = false;
  resolved("plugin:updater|download_and_install", args);
  ASSERT_EQ(installer.launched.size(), 1u);
  EXPECT_EQ(installer.launched[0].parameters, "/P /UPDATE");

  installer.refuse = "a sharing violation occurred";
  EXPECT_EQ(rejected("plugin:updater|download_and_install", install_args(rid)), "a sharing violation occurred");
  EXPECT_EQ(process.exits, std::vector<int>{0});  // only the first one ended the program
}

// An unknown rid, a missing onEvent and a rid given as a string are each refused with their own
// text.
TEST_F(UpdaterFlow, BadHandlesAndArguments) {
  EXPECT_EQ(rejected("plugin:updater|download_and_install", install_args(99)), "resource id 99 is invalid");
  EXPECT_EQ(rejected("plugin:updater|download_and_install", Json{{"rid", 1}}),
            "invalid args `onEvent` for command `plugin:updater|download_and_install`: command "
            "plugin:updater|download_and_install missing required key onEvent");
  EXPECT_EQ(rejected("plugin:updater|download_and_install", Json{{"onEvent", "__CHANNEL__:7"}, {"rid", "1"}}),
            "invalid args `rid` for command `plugin:updater|download_and_install`: invalid type: string \"1\", "
            "expected u32");

  // Closing a handle through the resources command makes it unusable.
  offer("0.1.3", kInstaller, key.sign(kInstaller));
  std::uint32_t rid = check_rid();
  // Closing succeeds once; after that both a second close and a download with the same rid are
  // refused.
  EXPECT_EQ(resolved("plugin:resources|close", Json{{"rid", rid}}), nullptr);
  EXPECT_EQ(rejected("plugin:resources|close", Json{{"rid", rid}}),
            "resource id " + std::to_string(rid) + " is invalid");
  EXPECT_EQ(rejected("plugin:updater|download_and_install", install_args(rid)),
            "resource id " + std::to_string(rid) + " is invalid");
}
