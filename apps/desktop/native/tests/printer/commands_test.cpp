// The three printer commands through the dispatcher, as the page calls them.

#include "printer/commands.h"
#include "printer/texts.h"

#include "fakes.h"
#include "loopback.h"

#include "../support/answer.h"
#include "../support/patience.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ulmora;
using namespace ulmora::printer;
using namespace ulmora::printer::testing;
using ulmora::testing::Answer;

namespace {

using ulmora::testing::patience;

// Holds every watch pause until opened, then lets time run as fast as asked.
class GateClock final : public Clock {
 public:
  // The lock is needed because sleep_for advances now_ on worker threads.
  time_point now() override {
    std::lock_guard lock(m_);
    return now_;
  }
  // It counts the arrival and wakes wait_until_waiting, then parks until open. After that it
  // advances now_ by d, so the waiting code sees time pass with no real delay.
  void sleep_for(duration d) override {
    std::unique_lock lock(m_);
    ++waiting_;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
    now_ += d;
  }
  // waiting_ never goes down, so it counts arrivals in total. For example, with n = 64 it returns
  // once 64 sleeps have begun, even if some have since been released.
  void wait_until_waiting(int n = 1) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this, n] { return waiting_ >= n; });
  }
  // Opening is one-way: afterwards every sleep, parked or new, returns at once.
  void open() {
    std::lock_guard lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  time_point now_{};
  bool open_ = false;
  int waiting_ = 0;
};

// A spooler whose every call breaks in a way the code does not expect.
class BrokenSpooler final : public Spooler {
 public:
  // It throws std::runtime_error rather than CommandError, to show how each command handles an
  // unexpected exception.
  Opened open(const std::string&) override { throw std::runtime_error("boom"); }
  Listed list() override { throw std::runtime_error("boom"); }
};

// The fakes are shared with the registered commands, so a test can change spooler state after
// SetUp and the commands see it.
struct Commands : ::testing::Test {
  WorkerPool pool{16};
  Dispatcher dispatcher{pool};
  std::shared_ptr<FakeSpooler> spooler = std::make_shared<FakeSpooler>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();

  void SetUp() override { register_printer_commands(dispatcher, {spooler, make_socket_connector(), clock}); }
  // Waiting for idle keeps workers from touching the fakes after the fixture is gone.
  void TearDown() override { pool.wait_idle(); }

  // dispatch returns before the work is done; the outcome arrives only through the responder.
  void call(Answer& a, const std::string& command, const char* args) {
    Invocation inv;
    inv.command = command;
    inv.args = *parse_json(args).value;
    inv.responder = a.responder();
    dispatcher.dispatch(std::move(inv));
  }
  // The answer of one call: the value, or "rejected: " and the text.
  Json run(const std::string& command, const char* args) {
    Answer a;
    call(a, command, args);
    EXPECT_TRUE(a.wait_for(patience())) << command << " " << args;
    // A rejection's value is read as a string and prefixed, so the cases can compare both outcomes
    // as one Json.
    return a.ok ? a.value : Json("rejected: " + a.value.get<std::string>());
  }
};

}  // namespace

TEST_F(Commands, ArgumentErrorsComeBeforeAnyWork) {
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"print_raw", R"({"data":"x"})",
       "invalid args `target` for command `print_raw`: command print_raw missing required key target"},
      {"print_raw", R"({"target":null,"data":"x"})",
       "invalid args `target` for command `print_raw`: invalid type: unit value, expected internally tagged enum "
       "PrintTarget"},
      {"print_raw", R"({"target":{"kind":"System","name":"a"},"data":5})",
       "invalid args `target` for command `print_raw`: unknown variant `System`, expected `system` or `network`"},
      {"print_raw", R"({"target":{"kind":"network","host":"127.0.31.9"}})",
       "invalid args `data` for command `print_raw`: command print_raw missing required key data"},
      {"print_raw", R"({"target":{"kind":"system","name":"Zebra"},"data":[94,88]})",
       "invalid args `data` for command `print_raw`: invalid type: sequence, expected a string"},
      {"printer_status", "{}",
       "invalid args `target` for command `printer_status`: command printer_status missing required key target"},
      {"printer_status", R"({"target":{"kind":"network","host":5}})",
       "invalid args `target` for command `printer_status`: invalid type: integer `5`, expected a string"},
      {"printer_status", R"({"target":{"kind":"network"}})",
       "invalid args `target` for command `printer_status`: missing field `host`"},
      // Cut at the NUL, the name would open "Zebra".
      {"print_raw", R"({"target":{"kind":"system","name":"Zebra\u0000-2"},"data":"x"})",
       R"(invalid args `target` for command `print_raw`: invalid value: string "Zebra\u0000-2", expected a printer )"
       "name without NUL"},
      {"printer_status", R"({"target":{"kind":"system","name":"Zebra\u0000-2"}})",
       R"(invalid args `target` for command `printer_status`: invalid value: string "Zebra\u0000-2", expected a )"
       "printer name without NUL"},
  };
  // operator[] creates a default "Zebra", so a case that wrongly passed validation would reach the
  // spooler and show up in its calls.
  spooler->printers["Zebra"];
  for (const auto& c : cases) EXPECT_EQ(run(c.command, c.args), std::string("rejected: ") + c.text) << c.args;
  // No spooler calls at all: every argument error was answered before any work.
  EXPECT_TRUE(spooler->calls().empty());
}

TEST_F(Commands, PrintRawResolvesNullFromAWorker) {
  RawListener printer("127.0.31.9");
  Answer a;
  call(a, "print_raw", R"({"target":{"kind":"network","host":"127.0.31.9"},"data":"^XA^FDİş^FS^XZ"})");
  ASSERT_TRUE(a.wait_for(patience()));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, nullptr);
  EXPECT_NE(a.thread, std::this_thread::get_id());
  EXPECT_EQ(printer.wait_for(1), std::vector<std::string>{"^XA^FDİş^FS^XZ"});

  spooler->printers["Zebra"].job_statuses = {JOB_STATUS_PRINTED};
  // The key order differs and "extra" is present; neither stops the print, which finishes on a
  // printed job status.
  EXPECT_EQ(run("print_raw", R"({"data":"^XA^XZ","target":{"name":"Zebra","kind":"system"},"extra":1})"), nullptr);
  EXPECT_EQ(spooler->written(), "^XA^XZ");
}

TEST_F(Commands, PrintRawRejectsWithTheSentence) {
  spooler->printers["Zebra"].states = {PrinterState{PRINTER_ATTRIBUTE_WORK_OFFLINE, PRINTER_STATUS_PAUSED}};
  EXPECT_EQ(run("print_raw", R"({"target":{"kind":"system","name":"Zebra"},"data":"x"})"),
            "rejected: " + std::string(text::WORK_OFFLINE));
  // print_raw checks the name and rejects "-x", whereas printer_status below passes names to the
  // spooler unchecked.
  EXPECT_EQ(run("print_raw", R"({"target":{"kind":"system","name":"-x"},"data":"x"})"),
            "rejected: Yazıcı adı geçersiz.");
  EXPECT_EQ(run("print_raw", R"({"target":{"kind":"network","host":"127.0.31.11"},"data":"x"})"),
            "rejected: Yazıcıya bağlanılamadı (127.0.31.11): Connection refused (os error 111)");
}

TEST_F(Commands, PrinterStatusAnswersProblemsAsValues) {
  spooler->printers["Zebra"].states = {PrinterState{0, PRINTER_STATUS_BUSY}};
  spooler->printers["Boş"].states = {PrinterState{0, PRINTER_STATUS_PAPER_OUT}};
  // A busy printer counts as ready, so the call resolves null. A paper-out printer gives its
  // sentence as the value, not as a rejection.
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"system","name":"Zebra"}})"), nullptr);
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"system","name":"Boş"}})"), "Yazıcıda etiket bitmiş.");
  // No name check here: the spooler is asked for exactly what was sent.
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"system","name":""}})"), "Yazıcı bulunamadı: ");
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"system","name":" -x"}})"), "Yazıcı bulunamadı:  -x");
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"network","host":"127.0.31.12"}})"),
            std::string(text::NOT_CONNECTED));
  EXPECT_EQ(run("printer_status", R"({"target":{"kind":"network","host":""}})"), "Yazıcı adresi bulunamadı: ");
}

TEST(CommandsBroken, WorkThatBreaksRejectsPrintButNotStatus) {
  WorkerPool pool(4);
  Dispatcher dispatcher(pool);
  register_printer_commands(
      dispatcher, {std::make_shared<BrokenSpooler>(), make_socket_connector(), std::make_shared<FakeClock>()});
  auto answer = [&](const char* command, const char* args) {
    Answer a;
    Invocation inv;
    inv.command = command;
    inv.args = *parse_json(args).value;
    inv.responder = a.responder();
    dispatcher.dispatch(std::move(inv));
    EXPECT_TRUE(a.wait_for(patience()));
    return std::pair{a.ok, a.value};
  };
  // After an unexpected exception, print_raw rejects with its task prefix, printer_status resolves
  // null, and list_printers rejects with the bare text.
  EXPECT_EQ(answer("print_raw", R"({"target":{"kind":"system","name":"Zebra"},"data":"x"})"),
            std::pair(false, Json("print_raw task failed: boom")));
  EXPECT_EQ(answer("printer_status", R"({"target":{"kind":"system","name":"Zebra"}})"), std::pair(true, Json()));
  EXPECT_EQ(answer("list_printers", "{}"), std::pair(false, Json("boom")));
  pool.wait_idle();
}

TEST_F(Commands, ListPrintersAnswersFromTheWorkerPoolInSpoolerOrder) {
  spooler->names = {"Zebra ZD220", "Brother QL", "Zebra ZD220", "Çıktı"};
  Answer a;
  call(a, "list_printers", R"({"ignored":[1,2,3]})");
  ASSERT_TRUE(a.wait_for(patience()));
  // Discovering network printers takes a moment: never on the window's thread.
  EXPECT_NE(a.thread, std::this_thread::get_id());
  // Duplicates and spooler order are kept, and the unknown argument is ignored.
  EXPECT_EQ(a.value.dump(), R"(["Zebra ZD220","Brother QL","Zebra ZD220","Çıktı"])");

  spooler->names.clear();
  EXPECT_EQ(run("list_printers", "{}").dump(), "[]");
  spooler->list_error = "The RPC server is unavailable. (0x800706BA)";
  // The spooler's error text becomes the rejection unchanged.
  EXPECT_EQ(run("list_printers", "{}"), "rejected: The RPC server is unavailable. (0x800706BA)");
}

TEST(CommandsConcurrency, AStuckJobNeverHoldsUpAStatusPoll) {
  WorkerPool pool(64);
  Dispatcher dispatcher(pool);
  auto spooler = std::make_shared<FakeSpooler>();
  auto clock = std::make_shared<GateClock>();
  // Job status 0 never becomes printed, so print_raw stays in its clock sleep until the gate
  // opens.
  spooler->printers["Zebra"].job_statuses = {0u};  // queued for ever
  spooler->printers["Zebra"].states = {PrinterState{}};
  register_printer_commands(dispatcher, {spooler, make_socket_connector(), clock});

  auto call = [&](Answer& a, const char* command, const char* args) {
    Invocation inv;
    inv.command = command;
    inv.args = *parse_json(args).value;
    inv.responder = a.responder();
    dispatcher.dispatch(std::move(inv));
  };
  Answer stuck;
  call(stuck, "print_raw", R"({"target":{"kind":"system","name":"Zebra"},"data":"x"})");
  // The stuck job is now parked on the clock, holding one worker.
  clock->wait_until_waiting();

  for (int poll = 0; poll < 3; ++poll) {
    Answer status;
    call(status, "printer_status", R"({"target":{"kind":"system","name":"Zebra"}})");
    ASSERT_TRUE(status.wait_for(patience()));
    EXPECT_EQ(status.value, nullptr);
  }
  EXPECT_FALSE(stuck.finished());

  clock->open();
  ASSERT_TRUE(stuck.wait_for(patience()));
  EXPECT_EQ(stuck.value, std::string(text::NOT_CONNECTED));
  // Once released, the stuck job ends with NOT_CONNECTED and the spooler log holds exactly one
  // "delete 7".
  EXPECT_EQ(spooler->count("delete 7"), 1);
  pool.wait_idle();
}

namespace {

// A pool of the program's size, a printer "Zebra" whose every label waits on
// the gate, and calls as the page sends them, each from a page load.
struct StuckLabels : ::testing::Test {
  WorkerPool pool{64};
  Dispatcher dispatcher{pool};
  std::shared_ptr<FakeSpooler> spooler = std::make_shared<FakeSpooler>();
  std::shared_ptr<GateClock> clock = std::make_shared<GateClock>();
  std::vector<std::unique_ptr<Answer>> labels;

  void SetUp() override {
    // Status 0 keeps every label's job waiting in sleep_for until TearDown or the test opens the
    // gate.
    spooler->printers["Zebra"].job_statuses = {0u};  // queued until the gate opens
    spooler->printers["Zebra"].states = {PrinterState{}};
    spooler->names = {"Zebra"};
    register_printer_commands(dispatcher, {spooler, make_socket_connector(), clock});
  }
  // The gate must open first, or wait_idle would wait for ever on the parked workers.
  void TearDown() override {
    clock->open();
    pool.wait_idle();
  }

  void call(Answer& a, const char* command, const char* args, std::shared_ptr<const PageLife> page) {
    Invocation inv;
    inv.command = command;
    inv.args = *parse_json(args).value;
    inv.responder = a.responder();
    // The PageLife ties the call to one page load, so ending it affects that page's calls only.
    inv.page = std::move(page);
    dispatcher.dispatch(std::move(inv));
  }
  void print_labels(int n, const std::shared_ptr<const PageLife>& page) {
    for (int i = 0; i < n; ++i) {
      // unique_ptr keeps each Answer at one address while labels grows.
      labels.push_back(std::make_unique<Answer>());
      call(*labels.back(), "print_raw", R"({"target":{"kind":"system","name":"Zebra"},"data":"x"})", page);
    }
  }
};

}  // namespace

TEST_F(StuckLabels, APollAnswersWhileAHundredLabelsAreStuck) {
  auto page = std::make_shared<PageLife>();
  print_labels(100, page);
  // With 64 of the 100 labels parked, each poll must still answer, so status calls cannot be
  // queued behind the labels.
  clock->wait_until_waiting(64);  // every ordinary worker is taken; 36 labels wait their turn
  for (int poll = 0; poll < 3; ++poll) {
    Answer status;
    call(status, "printer_status", R"({"target":{"kind":"system","name":"Zebra"}})", page);
    ASSERT_TRUE(status.wait_for(patience())) << "poll " << poll << " queued behind the labels";
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.value, nullptr);
  }
  clock->open();
  for (auto& label : labels) ASSERT_TRUE(label->wait_for(patience()));
  // After the gate opens, all 100 labels reach the printer, including the 36 that waited.
  EXPECT_EQ(spooler->count("start_doc Ulmora RAW"), 100);
}

TEST_F(StuckLabels, TheCallsOfAPageThatWentHoldNoWorkerTheNextPageNeeds) {
  auto before = std::make_shared<PageLife>();
  print_labels(70, before);
  clock->wait_until_waiting(64);
  // Of the 70 labels, 64 are at the printer and 6 are still queued when the page ends.
  before->end();  // the page reloaded

  auto after = std::make_shared<PageLife>();
  Answer listed;
  call(listed, "list_printers", "{}", after);
  ASSERT_TRUE(listed.wait_for(patience())) << "the new page waited behind the old page's labels";
  EXPECT_EQ(listed.value, Json::array({"Zebra"}));

  // The labels that had not started when the page went are dropped unrun;
  // those already at the printer finish.
  clock->open();
  pool.wait_idle();
  // The 6 queued labels were dropped without running and without an answer, so both counts are 64.
  EXPECT_EQ(spooler->count("start_doc Ulmora RAW"), 64);
  int answered = 0;
  for (auto& label : labels) answered += label->finished();
  EXPECT_EQ(answered, 64);
}
