// The real Linux spooler road: a private CUPS scheduler started by the test
// in a folder of its own, a raw queue whose device is a loopback listener,
// and the commands exactly as the page calls them.

#include "printer/commands.h"
#include "printer/texts.h"

#include "alike_cases.h"
#include "loopback.h"

#include "../support/answer.h"
#include "../support/patience.h"
#include "../support/unix_socket.h"

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

// Declared so posix_spawn can hand each child this process's environment, which after SetUp
// includes CUPS_SERVER, so lpadmin and the cups tools talk to the private scheduler.
extern char** environ;

using namespace ulmora;
using namespace ulmora::printer;
using namespace ulmora::printer::testing;
using ulmora::testing::accepts_connections;
using ulmora::testing::Answer;
using ulmora::testing::eventually;
using ulmora::testing::Outcome;
using ulmora::testing::patience;
namespace fs = std::filesystem;

namespace {

// Runs one program and waits for it. It returns the exit code, or -1 when the spawn fails or the
// child did not exit normally. posix_spawn does no PATH search, so argv[0] must be an absolute
// path. argv is taken by value because the child's argument array needs non-const char pointers
// into the strings.
int run_tool(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets its own temporary ServerRoot, a foreground cupsd reading only files written
// there, and a dispatcher with the printer commands registered. The whole scheduler lives and dies
// with the test.
class PrivateCups : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips when not root or when the cupsd and lpadmin binaries are absent. In that case dir_
    // stays empty and cupsd_ stays -1, so TearDown has nothing to undo.
    if (::geteuid() != 0 || !fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin")) {
      GTEST_SKIP() << "needs root and the cups, cups-client packages";
    }
    char tmpl[] = "/tmp/ulmora-cups.XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the folder actually created.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The queue's backend reads the spooled job as the unprivileged user "lp".
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // These are the folders that cups-files.conf points at below.
    for (const char* sub : {"spool", "tmp", "cache", "state", "log"}) fs::create_directories(dir_ / sub);
    socket_ = (dir_ / "cups.sock").string();
    // Every directory and log the scheduler writes is placed under dir_, so the run touches
    // neither the system spool nor its logs.
    std::ofstream(dir_ / "cups-files.conf") << "SystemGroup root lpadmin\n"
                                            << "ServerRoot " << dir_.string() << "\n"
                                            << "RequestRoot " << (dir_ / "spool").string() << "\n"
                                            << "TempDir " << (dir_ / "tmp").string() << "\n"
                                            << "CacheDir " << (dir_ / "cache").string() << "\n"
                                            << "StateDir " << (dir_ / "state").string() << "\n"
                                            << "AccessLog " << (dir_ / "log/access_log").string() << "\n"
                                            << "ErrorLog " << (dir_ / "log/error_log").string() << "\n"
                                            << "PageLog " << (dir_ / "log/page_log").string() << "\n"
                                            << "Printcap " << (dir_ / "printcap").string() << "\n";
    // The scheduler listens only on the Unix socket inside dir_, with browsing and the web
    // interface off.
    std::ofstream(dir_ / "cupsd.conf") << "Listen " << socket_ << "\n"
                                       << "Browsing No\nWebInterface No\n"
                                       << "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n";

    // Every thread that opens a CUPS connection (the pool's workers included)
    // reads the scheduler's address from here.
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    // Also sets the server for this thread's own libcups calls, such as cupsGetJobs2 in the tests
    // and active_jobs.
    cupsSetServer(socket_.c_str());

    std::string conf = (dir_ / "cupsd.conf").string(), files = (dir_ / "cups-files.conf").string();
    // -f keeps cupsd in the foreground, so cupsd_ is the scheduler's own pid, which TearDown
    // signals and reaps. -c and -s name the two files just written.
    std::vector<std::string> argv{"/usr/sbin/cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&cupsd_, args[0], nullptr, nullptr, args.data(), environ), 0);
    // Polls until the socket accepts connections, so lpadmin and the commands never race the
    // scheduler's start.
    ASSERT_TRUE(eventually([&] { return accepts_connections(socket_); })) << "cupsd did not start";

    register_printer_commands(dispatcher_);
  }

  void TearDown() override {
    // Drains queued commands first, so no worker is still talking to the scheduler when it is
    // stopped.
    pool_.wait_idle();
    if (cupsd_ > 0) {
      ::kill(cupsd_, SIGTERM);
      int status = 0;
      ::waitpid(cupsd_, &status, 0);
    }
    // dir_ is empty when SetUp skipped before mkdtemp.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  void add_queue(const std::string& name, const std::string& address) {
    ASSERT_EQ(run_tool({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "socket://" + address + ":9100", "-m", "raw"}), 0);
  }

  // The answer of one call: the value, or "rejected: " and the text.
  Json run(const std::string& command, const Json& args) {
    // The Answer is shared with the responder, which fills it when the dispatched command
    // finishes.
    auto answer = std::make_shared<Answer>();
    Invocation inv;
    inv.command = command;
    inv.args = args;
    inv.responder = ulmora::testing::keeping_responder(answer);
    dispatcher_.dispatch(std::move(inv));
    // A command that never answers within patience() shows up as the string "no answer" in the
    // comparison rather than blocking the test.
    if (!answer->wait_for(patience())) return "no answer";
    Outcome got = answer->outcome();
    // A rejection carries a string. For example, a rejection with "X" comes back as "rejected: X",
    // so tests compare one Json value either way.
    return got.ok ? got.value : Json("rejected: " + got.value.get<std::string>());
  }

  Json system(const std::string& name) { return Json{{"kind", "system"}, {"name", name}}; }

  // Jobs of the scheduler that have not ended (pending, held, processing, stopped).
  int active_jobs() {
    cups_job_t* jobs = nullptr;
    // A null destination and myjobs 0 ask for the jobs of every queue and every user.
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    // The list is freed before the count is returned, since only the number is used.
    cupsFreeJobs(n, jobs);
    return n;
  }

  fs::path dir_;
  std::string socket_;
  pid_t cupsd_ = -1;
  WorkerPool pool_{16};
  Dispatcher dispatcher_{pool_};
};

}  // namespace

TEST_F(PrivateCups, LabelTravelsFromPrintRawThroughTheQueueToTheDevice) {
  // A fresh scheduler has no queues, so the list is empty. A null status means the queue reports
  // no problem.
  EXPECT_EQ(run("list_printers", Json::object()).dump(), "[]");
  // The listener stands in for the queue's device.
  RawListener device("127.0.32.1");
  add_queue("Etiket_Yazıcısı", "127.0.32.1");
  // Nothing listens at the second queue's address. It only shows that listing gives both names.
  add_queue("Yedek", "127.0.32.9");
  EXPECT_EQ(run("list_printers", Json::object()).dump(), R"(["Etiket_Yazıcısı","Yedek"])");
  EXPECT_EQ(run("printer_status", {{"target", system("Etiket_Yazıcısı")}}), nullptr);

  // The label has non-ASCII UTF-8, CR LF and 3000 trailing dots. The device must receive it byte
  // for byte, which shows that the raw queue did not convert it.
  std::string label = "^XA^CI28\r\n^FO20,20^A0N,30,30^FDŞİŞLİ ığüşöç ₺^FS\r\n^XZ";
  label.append(3000, '.');
  EXPECT_EQ(run("print_raw", {{"target", system("Etiket_Yazıcısı")}, {"data", label}}), nullptr);
  EXPECT_EQ(device.wait_for(1), std::vector<std::string>{label});
  cups_job_t* jobs = nullptr;
  // Exactly one finished job on that queue, titled "Ulmora" and spooled in the raw format.
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Etiket_Yazıcısı", 0, CUPS_WHICHJOBS_COMPLETED);
  ASSERT_EQ(n, 1);
  EXPECT_STREQ(jobs[0].title, "Ulmora");
  EXPECT_STREQ(jobs[0].format, CUPS_FORMAT_RAW);
  cupsFreeJobs(n, jobs);

  // An empty job has nothing to print and leaves nothing behind.
  EXPECT_EQ(run("print_raw", {{"target", system("Etiket_Yazıcısı")}, {"data", ""}}), nullptr);
  EXPECT_EQ(active_jobs(), 0);
}

TEST_F(PrivateCups, QueueSwitchesAndUnknownNamesGiveTheirSentences) {
  RawListener device("127.0.32.2");
  add_queue("Etiket", "127.0.32.2");
  auto status = [&] { return run("printer_status", {{"target", system("Etiket")}}); };
  auto print = [&] { return run("print_raw", {{"target", system("Etiket")}, {"data", "^XA^XZ"}}); };

  // A disabled queue gives PAUSED both as the status and as the reason a print is rejected.
  ASSERT_EQ(run_tool({"/usr/sbin/cupsdisable", "Etiket"}), 0);
  EXPECT_EQ(status(), std::string(text::PAUSED));
  EXPECT_EQ(print(), "rejected: " + std::string(text::PAUSED));
  ASSERT_EQ(run_tool({"/usr/sbin/cupsreject", "Etiket"}), 0);
  EXPECT_EQ(status(), std::string(text::WORK_OFFLINE));  // refusing jobs is tested first
  ASSERT_EQ(run_tool({"/usr/sbin/cupsenable", "Etiket"}), 0);
  // Enabled again but still rejecting, the queue refuses the print with WORK_OFFLINE.
  EXPECT_EQ(print(), "rejected: " + std::string(text::WORK_OFFLINE));
  ASSERT_EQ(run_tool({"/usr/sbin/cupsaccept", "Etiket"}), 0);
  // Once accepting and enabled, the queue is ready. None of the refused prints left a job or
  // reached the device.
  EXPECT_EQ(status(), nullptr);
  EXPECT_EQ(active_jobs(), 0);
  EXPECT_EQ(device.accepted(), 0u);

  // For printer_status an unknown queue is an answer, not a rejection.
  EXPECT_EQ(run("printer_status", {{"target", system("Yok")}}), "Yazıcı bulunamadı: Yok");
  // The table the Windows check runs too.
  for (const auto& name : names_of_no_printer()) {
    EXPECT_EQ(run("printer_status", {{"target", system(name)}}), text::printer_not_found(name)) << name;
  }
  // Names are looked up exactly as given. An empty name or one with a leading space is not trimmed
  // into an existing queue.
  EXPECT_EQ(run("printer_status", {{"target", system("")}}), "Yazıcı bulunamadı: ");
  EXPECT_EQ(run("printer_status", {{"target", system(" Etiket")}}), "Yazıcı bulunamadı:  Etiket");
  // Cut at its NUL the name would be "Etiket": it is refused before any queue is asked.
  const std::string with_nul("Etiket\0x", 8);
  for (const char* command : {"printer_status", "print_raw"}) {
    // Both commands reject at argument parsing with the same message, so neither reaches CUPS.
    EXPECT_EQ(run(command, {{"target", system(with_nul)}, {"data", "x"}}),
              std::string("rejected: invalid args `target` for command `") + command +
                  R"(`: invalid value: string "Etiket\u0000x", expected a printer name without NUL)");
  }
  EXPECT_EQ(device.accepted(), 0u);
  // Only the message's start, which carries the name, and its trailing code are fixed.
  auto missing = run("print_raw", {{"target", system("Yok")}, {"data", "x"}}).get<std::string>();
  EXPECT_TRUE(missing.starts_with("rejected: Yazıcı açılamadı (Yok): ")) << missing;
  EXPECT_TRUE(missing.ends_with(" (0x00000406)")) << missing;
}

TEST_F(PrivateCups, JobForADeviceThatNeverAnswersIsCancelledAtTheLimit) {
  // Nothing listens at this address, so the job can never be delivered. print_raw must wait at
  // least JOB_WATCH_LIMIT, answer NOT_CONNECTED and leave no active job behind.
  add_queue("Kapali", "127.0.32.3");  // nothing listens there
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run("print_raw", {{"target", system("Kapali")}, {"data", "^XA^XZ"}}),
            "rejected: " + std::string(text::NOT_CONNECTED));
  EXPECT_GE(std::chrono::steady_clock::now() - start, JOB_WATCH_LIMIT);
  EXPECT_EQ(active_jobs(), 0);
}
