// The plug-in commands as the page calls them, through the permission
// check, with the real desktop opener against stand-ins: an xdg-open on PATH
// that records its arguments and a file manager on a private bus.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "acl/commands.h"
#include "config/app_config.h"
#include "plugins/commands.h"
#include "updater/minisign.h"

#include "../support/answer.h"
#include "../support/patience.h"
#include "../support/unix_socket.h"

// Declared here for posix_spawnp, so children inherit the current environment, including the PATH
// that StandInOpener rewrites.
extern char** environ;

using namespace ulmora;
using ulmora::testing::accepts_connections;
using ulmora::testing::Answer;
using ulmora::testing::eventually;
using ulmora::testing::Outcome;
using ulmora::testing::patience;
namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, because the unopened stream yields no characters.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// posix_spawnp searches PATH the way a shell would. When stdout_fd is given, it becomes the
// child's stdout. Returns -1 if the spawn fails, leaving no child to wait for.
pid_t spawn(const std::vector<std::string>& argv, int stdout_fd = -1) {
  std::vector<char*> raw;
  for (const auto& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Output and exit status of a program.
std::pair<std::string, int> run(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return {"", -1};
  pid_t pid = spawn(argv, fds[1]);
  // The parent closes its write end at once, so read sees end of file when the child, the only
  // other holder, exits. A child killed by a signal reports -1.
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Until every process this one started has ended and been collected (the
// opener collects its runs in the background); false when the patience ran
// out first.
bool every_child_ended() {
  // WNOWAIT only peeks and does not reap, so an unreaped child is left for its real owner. ECHILD
  // means no child exists at all, whether running or unreaped.
  return eventually([] {
    siginfo_t info{};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
  });
}

// A folder with a stand-in xdg-open first on PATH; every run appends its
// arguments, one per line after their count, to the log. It pauses between
// the count and the arguments, as a busy machine may, so the log is always
// read while a call is half written.
struct StandInOpener {
  // Named after the process id, so test processes running side by side don't share a script or
  // log.
  fs::path dir = fs::temp_directory_path() / ("ulmora-opener-" + std::to_string(::getpid()));
  fs::path log = dir / "calls.log";
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  StandInOpener() {
    fs::create_directories(dir);
    // The script writes $# first, then, after the pause, each argument through printf '%s\n'.
    // Spaces, quotes, backticks and $(...) therefore land verbatim, one argument per line. The log
    // path is single-quoted into the script.
    std::ofstream(dir / "xdg-open")
        << "#!/bin/sh\n{ echo \"$#\"; sleep 0.2; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
        << log.string() << "'\n";
    // owner_all sets the execute bit that a PATH lookup needs.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Prepended, so this script is found before any xdg-open installed on the machine.
    setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
  }
  ~StandInOpener() {
    setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(dir);
  }
  // Returns the lines of whole calls only. If patience runs out, it returns whatever was whole at
  // the last look, so callers compare the result rather than trusting that count calls arrived.
  std::vector<std::string> wait_calls(std::size_t count) {
    std::vector<std::string> lines;
    // The stand-in writes a call's count and each argument one by one, so
    // the log can be caught in the middle of a call: only whole lines are
    // read, and a call counts once every one of its arguments is there.
    eventually([&] {
      std::string text = read_file(log);
      const auto last_newline = text.rfind('\n');
      text.resize(last_newline == std::string::npos ? 0 : last_newline + 1);
      std::istringstream in(text);
      std::vector<std::string> all;
      for (std::string line; std::getline(in, line);) all.push_back(line);
      std::size_t calls = 0, whole = 0;
      while (whole < all.size()) {
        const std::size_t end = whole + 1 + std::stoul(all[whole]);
        if (end > all.size()) break;
        whole = end;
        ++calls;
      }
      lines.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(whole));
      return calls >= count;
    });
    return lines;
  }
};

// A message bus of our own, with no services that could be started on
// demand, so that no real file manager is ever reached.
struct PrivateBus {
  fs::path dir = fs::temp_directory_path() / ("ulmora-bus-" + std::to_string(::getpid()));
  std::string address;
  pid_t pid = -1;

  PrivateBus() {
    fs::create_directories(dir);
    // The config lists no service directories, so the bus cannot start a file manager on demand.
    // The policy lets any client own any name and send to any destination.
    std::ofstream(dir / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << (dir / "bus").string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    // With --nofork the spawned child is the daemon itself, so the destructor's SIGTERM and
    // waitpid reach it directly.
    pid = spawn({"dbus-daemon", "--config-file=" + (dir / "bus.conf").string(), "--nofork", "--nopidfile"});
    address = "unix:path=" + (dir / "bus").string();
    // The constructor returns only once the socket accepts connections, so clients built next can
    // connect.
    eventually([&] { return accepts_connections((dir / "bus").string()); });
  }
  ~PrivateBus() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir);
  }
};

// Answers org.freedesktop.FileManager1.ShowItems on the bus and records
// what it was asked to show.
class FakeFileManager {
 public:
  // The bus connection lives on its own thread with its own main context. The constructor returns
  // once run has created the loop, whether or not the bus was reached.
  explicit FakeFileManager(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    eventually([this] {
      std::lock_guard lock(mutex_);
      return ready_;
    });
  }
  // Quitting the loop makes run leave g_main_loop_run, close the connection and return, so join
  // can finish.
  ~FakeFileManager() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
    // Freed only here: a manager that never reached the bus must not leave
    // the loop freed under this destructor.
    if (loop_ != nullptr) g_main_loop_unref(loop_);
  }
  std::vector<std::vector<std::string>> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  // The parameters follow the introspected signature (as, s). "&s" borrows strings from the
  // variant, so each URI is copied before the iterator is freed. Every method call gets an empty
  // reply, including methods other than ShowItems.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* fm = static_cast<FakeFileManager*>(self);
    if (g_strcmp0(method, "ShowItems") == 0) {
      GVariantIter* iter = nullptr;
      const gchar* startup = nullptr;
      g_variant_get(parameters, "(as&s)", &iter, &startup);
      std::vector<std::string> uris;
      const gchar* uri = nullptr;
      while (g_variant_iter_next(iter, "&s", &uri)) uris.emplace_back(uri);
      g_variant_iter_free(iter);
      std::lock_guard lock(fm->mutex_);
      fm->calls_.push_back(std::move(uris));
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // MESSAGE_BUS_CONNECTION makes GDBus register with the bus. If this returns null, the thread
    // only marks itself ready and ends, and calls() stays empty.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
        "</method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    if (bus != nullptr) {
      // The object is registered before the name is requested, so a call routed as soon as the
      // name is owned finds it.
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", info->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* r =
          g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r != nullptr) g_variant_unref(r);
    }
    // loop_ is written before ready_ is set under the mutex. The destructor therefore reads a
    // pointer that was already set when the constructor returned.
    loop_ = g_main_loop_new(context, FALSE);
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    if (bus != nullptr) g_main_loop_run(loop_);
    if (bus != nullptr) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_dbus_node_info_unref(info);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  bool ready_ = false;
  std::vector<std::vector<std::string>> calls_;
};

// Records each zoom factor. exit on either recorder fails the test, since no command here may end
// the program.
struct RecordingShell final : ShellControl {
  std::vector<double> zooms;
  void set_zoom(double factor) override { zooms.push_back(factor); }
  void exit(int) override { ADD_FAILURE() << "exit"; }
};

struct RecordingProcess final : plugins::ProcessControl {
  int restarts = 0;
  void restart() override { ++restarts; }
  void exit(int) override { ADD_FAILURE() << "exit"; }
};

}  // namespace

// Each test gets a fresh dispatcher with both the ACL and the plugin commands registered. services
// points at the fixture's process and opener, so the fixture must outlive any pending call.
class PluginCommands : public ::testing::Test {
 protected:
  WorkerPool pool{4};
  Dispatcher dispatcher{pool};
  std::shared_ptr<PluginServices> services = program_plugin_services();
  std::unique_ptr<plugins::Opener> opener;
  RecordingProcess process;
  RecordingShell shell;
  ShellControl* caller_shell = &shell;

  void SetUp() override {
    services->process = &process;
    register_acl_commands(dispatcher);
    register_plugin_commands(dispatcher, services);
  }
  // The fixture keeps ownership; services only holds the raw pointer.
  void use_opener(std::unique_ptr<plugins::Opener> o) {
    opener = std::move(o);
    services->opener = opener.get();
  }

  // Waits up to patience() for the answer; a command that never answers fails the test with its
  // name, and the outcome is read anyway.
  std::pair<bool, Json> call(const std::string& command, Json args = Json::object(),
                             const std::string& window = "main") {
    auto answer = std::make_shared<Answer>();
    Invocation inv;
    inv.command = command;
    inv.args = std::move(args);
    inv.window = window;
    inv.origin = "ulmora://localhost";
    // A null shell models a caller with no window.
    inv.shell = caller_shell;
    inv.responder = ulmora::testing::keeping_responder(answer);
    dispatcher.dispatch(std::move(inv));
    EXPECT_TRUE(answer->wait_for(patience())) << command;
    Outcome got = answer->outcome();
    return {got.ok, got.value};
  }
};

TEST_F(PluginCommands, AppIdentityFromTheConfiguration) {
  EXPECT_EQ(call("plugin:app|version"), std::make_pair(true, Json("0.1.2")));
  EXPECT_EQ(call("plugin:app|name"), std::make_pair(true, Json("Ulmora")));
  EXPECT_EQ(call("plugin:app|identifier"), std::make_pair(true, Json("app.ulmora.desktop")));
  // The same command from the window "other" is refused by the ACL, not by the command.
  EXPECT_EQ(call("plugin:app|version", Json::object(), "other"),
            std::make_pair(false, Json("Command plugin:app|version not allowed by ACL")));
  EXPECT_EQ(call("plugin:image|from_path", Json{{"path", "/etc/passwd"}}),
            std::make_pair(false, Json("Command from_path not found")));
}

TEST_F(PluginCommands, TheConfiguredUpdaterKeyIsAMinisignKey) {
  const auto& pubkey = app_config().updater.pubkey;
  EXPECT_EQ(pubkey.size(), 152u);
  EXPECT_NO_THROW(updater::PublicKey::from_base64_text(pubkey));
}

// Valid factors reach the shell in order. A wrong label, zero, a string value and a missing shell
// are each refused before set_zoom, so the count stays at six.
TEST_F(PluginCommands, Zoom) {
  for (double f : {0.9, 1.0, 1.1, 1.2, 1.35, 1.5}) {
    EXPECT_EQ(call("plugin:webview|set_webview_zoom", Json{{"label", "main"}, {"value", f}}),
              std::make_pair(true, Json(nullptr)));
  }
  EXPECT_EQ(shell.zooms, (std::vector<double>{0.9, 1.0, 1.1, 1.2, 1.35, 1.5}));
  EXPECT_EQ(call("plugin:webview|set_webview_zoom", Json{{"label", "other"}, {"value", 1}}),
            std::make_pair(false, Json("webview `other` not found")));
  EXPECT_EQ(call("plugin:webview|set_webview_zoom", Json{{"label", "main"}, {"value", 0}}),
            std::make_pair(false, Json("invalid zoom factor 0.000000")));
  EXPECT_EQ(call("plugin:webview|set_webview_zoom", Json{{"label", "main"}, {"value", "1.1"}}),
            std::make_pair(false, Json("invalid args `value` for command `plugin:webview|set_webview_zoom`: "
                                       "invalid type: string \"1.1\", expected f64")));
  caller_shell = nullptr;  // the command-line harness has no window
  EXPECT_EQ(call("plugin:webview|set_webview_zoom", Json{{"label", "main"}, {"value", 1}}),
            std::make_pair(false, Json("webview `main` not found")));
  EXPECT_EQ(shell.zooms.size(), 6u);
}

TEST_F(PluginCommands, OpenUrlHandsTheAddressToTheSystemAsOneArgument) {
  StandInOpener standin;
  use_opener(plugins::make_desktop_opener());
  const std::string tricky =
      "https://wa.me/905321234567?text=Cihaz%C4%B1n%C4%B1z haz\xC4\xB1r; $(touch /tmp/x) `id` 'q'";
  EXPECT_EQ(call("plugin:opener|open_url", Json{{"url", "https://ulmora.app/indir/"}}),
            std::make_pair(true, Json(nullptr)));
  standin.wait_calls(1);  // the stand-ins run concurrently; keep their order
  EXPECT_EQ(call("plugin:opener|open_url", Json{{"url", tricky}}), std::make_pair(true, Json(nullptr)));
  EXPECT_EQ(standin.wait_calls(2), (std::vector<std::string>{"1", "https://ulmora.app/indir/", "1", tricky}));

  // Outside the scope: refused with the address, and nothing is started.
  for (const char* url : {"http://ulmora.app/indir/", "tel:+905321234567", "file:///etc/passwd",
                          "https://www.turkiye.gov.tr/imei-sorgulama/"}) {
    // Each refusal names the exact address, and naming a program through "with" is refused as
    // well.
    EXPECT_EQ(call("plugin:opener|open_url", Json{{"url", url}}),
              std::make_pair(false, Json(std::string("Not allowed to open url ") + url)));
  }
  EXPECT_EQ(call("plugin:opener|open_url", Json{{"url", "https://ulmora.app/"}, {"with", "firefox"}}),
            std::make_pair(false, Json("Not allowed to open url https://ulmora.app/")));
  // A run started by mistake has written its whole call once it has ended.
  ASSERT_TRUE(every_child_ended());
  // Reading the log only after every child has ended shows that no refused call started a run, not
  // even one that was slow to write.
  EXPECT_EQ(read_file(standin.log), "1\nhttps://ulmora.app/indir/\n1\n" + tricky + "\n");
}

TEST_F(PluginCommands, RevealAsksTheFileManagerOnTheBus) {
  PrivateBus bus;
  FakeFileManager fm(bus.address);
  StandInOpener standin;
  use_opener(plugins::make_desktop_opener(bus.address));
  fs::path file = standin.dir / "ulmora-2026-12-13 (1).xlsx";
  std::ofstream(file) << "x";

  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", Json{{"paths", {file.string()}}}),
            std::make_pair(true, Json(nullptr)));
  // With a file manager on the private bus, reveal goes over D-Bus and the xdg-open script never
  // runs, so no log file exists.
  ASSERT_EQ(fm.calls().size(), 1u);
  // g_filename_to_uri percent-encodes the spaces and parentheses in the name, which is the form
  // ShowItems received.
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  EXPECT_EQ(fm.calls()[0], std::vector<std::string>{uri});
  g_free(uri);
  EXPECT_FALSE(fs::exists(standin.log));
}

TEST_F(PluginCommands, RevealWithoutAFileManagerOpensTheFolder) {
  PrivateBus bus;  // nobody answers for the file manager here
  StandInOpener standin;
  use_opener(plugins::make_desktop_opener(bus.address));
  fs::create_directories(standin.dir / "İndirilenler");
  fs::path file = standin.dir / "İndirilenler" / "ulmora.xlsx";
  std::ofstream(file) << "x";
  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", Json{{"paths", {file.string()}}}),
            std::make_pair(true, Json(nullptr)));
  // Nobody owns the file manager name, so the opener opens the folder that holds the file instead.
  // The non-ASCII folder name reaches the script unchanged.
  EXPECT_EQ(standin.wait_calls(1), (std::vector<std::string>{"1", (standin.dir / "İndirilenler").string()}));

  auto [ok, text] = call("plugin:opener|reveal_item_in_dir", Json{{"paths", {"/no/such/file.xlsx"}}});
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "No such file or directory: /no/such/file.xlsx");
  // A string where a list is expected is a type error, reported before any file is looked up.
  EXPECT_EQ(call("plugin:opener|reveal_item_in_dir", Json{{"paths", "/tmp"}}),
            std::make_pair(false, Json("invalid args `paths` for command `plugin:opener|reveal_item_in_dir`: "
                                       "invalid type: string \"/tmp\", expected a sequence")));
}

TEST_F(PluginCommands, RestartGoesToTheProcess) {
  EXPECT_EQ(call("plugin:process|restart"), std::make_pair(true, Json(nullptr)));
  // Exactly one restart reaches the ProcessControl; exit is refused by the ACL before it can.
  EXPECT_EQ(process.restarts, 1);
  EXPECT_EQ(call("plugin:process|exit"), std::make_pair(false, Json("Command plugin:process|exit not allowed by ACL")));
}

// The real process control, in a program of its own.
TEST(ProcessControl, RestartStartsTheSameProgramWithTheSameArguments) {
  // The arguments include a space and an empty string to show that both survive the restart
  // unchanged. The two lines carry the same pid, so the restart ran the program again inside the
  // same process.
  auto [out, status] = run({ULMORA_RESTART_PROBE, "one", "two words", ""});
  EXPECT_EQ(status, 0) << out;
  // Example: for "first pid=42\n…", the substring starts four characters after "pid=" and runs to
  // the first newline, giving "42".
  std::string pid = out.substr(out.find("pid=") + 4, out.find('\n') - out.find("pid=") - 4);
  EXPECT_EQ(out, "first pid=" + pid + "\nagain pid=" + pid + " args=[one][two words][]\n");
}

TEST(ProcessControl, ExitEndsAtOnceWithoutCleanUp) {
  auto [out, status] = run({ULMORA_RESTART_PROBE, "exit"});
  // Only "exiting" appears, so nothing the probe would print after it ran.
  EXPECT_EQ(status, 7);
  EXPECT_EQ(out, "exiting\n");
}
