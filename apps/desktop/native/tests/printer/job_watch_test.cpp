// The spooler road: checks before the job, the RAW job itself and the watch
// that follows it, told through a fake spooler and a fake clock.

#include "printer/printing.h"
#include "printer/texts.h"

#include "fakes.h"

#include <gtest/gtest.h>

using namespace ulmora::printer;
using namespace ulmora::printer::testing;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

namespace {

// The sentences are held as std::string so they compare directly with the optional<string>
// results.
const std::string kNotConnected(text::NOT_CONNECTED);
const std::string kPaperOut(text::PAPER_OUT);

struct Watch : ::testing::Test {
  FakeSpooler spooler;
  FakeClock clock;

  // The map's operator[] creates the script on first use, so a test can edit it before print runs.
  FakePrinterScript& printer(const std::string& name = "Zebra") { return spooler.printers[name]; }
  std::optional<std::string> print(std::string_view data = "^XA^FDŞ^FS^XZ", const std::string& name = "Zebra") {
    return spool_raw_job(spooler, clock, name, data);
  }
};

}  // namespace

TEST_F(Watch, PrintedJobGoesThroughTheCallsInOrder) {
  // The job goes pending, spooling, then printed, one look each. With looks every 300 ms, the
  // third comes at 900 ms.
  printer().job_statuses = {0u, 0x8u /* spooling */, JOB_STATUS_PRINTED};
  EXPECT_EQ(print("^XA^XZ"), std::nullopt);
  EXPECT_EQ(spooler.calls(), (Calls{"open Zebra", "state", "start_doc Ulmora RAW", "start_page", "write 6", "end_page",
                                    "end_doc", "job 7", "job 7", "job 7", "close"}));
  EXPECT_EQ(spooler.written(), "^XA^XZ");
  EXPECT_EQ(clock.elapsed(), 900ms);  // first look one pause after the write
}

TEST_F(Watch, JobThatLeavesTheQueueCountsAsPrinted) {
  // The job vanishes on the second look. That is success, so no delete is issued.
  printer().job_statuses = {0u, std::nullopt};
  EXPECT_EQ(print(), std::nullopt);
  EXPECT_EQ(spooler.count("delete 7"), 0);
  EXPECT_EQ(spooler.count("job 7"), 2);
}

TEST_F(Watch, EachProblemBitEndsTheWatchWithItsSentenceAndDeletesTheJob) {
  struct Case {
    std::uint32_t status;
    std::string text;
  } cases[] = {
      {JOB_STATUS_ERROR, kNotConnected},        {JOB_STATUS_OFFLINE, kNotConnected},
      {JOB_STATUS_PAPEROUT, kPaperOut},         {JOB_STATUS_PAPEROUT | JOB_STATUS_ERROR, kPaperOut},
      {JOB_STATUS_BLOCKED_DEVQ, kNotConnected}, {JOB_STATUS_USER_INTERVENTION, kNotConnected},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh spooler and clock so call counts and time do not carry over. The
    // problem bit appears on the second look, at 600 ms.
    FakeSpooler fresh;
    fresh.printers["Zebra"].job_statuses = {0u, c.status};
    FakeClock time;
    EXPECT_EQ(spool_raw_job(fresh, time, "Zebra", "x"), c.text) << std::hex << c.status;
    auto calls = fresh.calls();
    // The printer is asked for its own problem before the job's bits decide.
    EXPECT_EQ(Calls(calls.end() - 4, calls.end()), (Calls{"job 7", "state", "delete 7", "close"})) << c.status;
    EXPECT_EQ(time.elapsed(), 600ms);
  }
}

TEST_F(Watch, PrinterProblemWinsOverThePaperOutBit) {
  PrinterState door{0, PRINTER_STATUS_DOOR_OPEN};
  // The first state is read before the job and is ready. The second is read once the job shows a
  // problem, and the door sentence beats the job's paper-out bit.
  printer().states = {PrinterState{}, door};
  printer().job_statuses = {JOB_STATUS_PAPEROUT};
  EXPECT_EQ(print(), std::string(text::DOOR_OPEN_OR_JAM));
  EXPECT_EQ(spooler.count("delete 7"), 1);
}

TEST_F(Watch, PaperOutWhenThePrinterNamesNothingOrCannotBeRead) {
  for (std::optional<PrinterState> later :
       {std::optional<PrinterState>(PrinterState{}), std::optional<PrinterState>()}) {
    FakeSpooler fresh;
    fresh.printers["Zebra"].states = {PrinterState{}, later};
    fresh.printers["Zebra"].job_statuses = {JOB_STATUS_PAPEROUT};
    FakeClock time;
    EXPECT_EQ(spool_raw_job(fresh, time, "Zebra", "x"), kPaperOut);
  }
}

TEST_F(Watch, JobStuckWithoutProblemBitsIsDeletedAtFifteenSeconds) {
  printer().job_statuses = {0u};
  EXPECT_EQ(print(), kNotConnected);
  // Looks at 0.3 s, 0.6 s, … 15.0 s; the limit is tested before each pause.
  EXPECT_EQ(spooler.count("job 7"), 50);
  EXPECT_EQ(clock.elapsed(), 15s);
  auto calls = spooler.calls();
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"job 7", "delete 7", "close"}));
}

TEST_F(Watch, PrinterProblemBeforeTheJobStopsEverything) {
  printer().states = {PrinterState{0, PRINTER_STATUS_PAUSED}};
  EXPECT_EQ(print(), std::string(text::PAUSED));
  // A printer problem found before the job stops everything: no document is started, only the
  // handle is closed.
  EXPECT_EQ(spooler.calls(), (Calls{"open Zebra", "state", "close"}));
}

TEST_F(Watch, FailuresBeforeTheWatch) {
  // The text joins the name and the spooler's own error. There is no close because nothing was
  // opened.
  EXPECT_EQ(print("x", "Yok"), "Yazıcı açılamadı (Yok): The printer name is invalid. (0x80070709)");
  EXPECT_EQ(spooler.calls(), (Calls{"open Yok"}));

  FakeSpooler no_job;
  no_job.printers["Zebra"].job_id = 0;
  EXPECT_EQ(spool_raw_job(no_job, clock, "Zebra", "x"), std::string(text::START_DOC_FAILED));
  // A job id of 0 from start_doc is a failure. The handle is closed without end_doc.
  EXPECT_EQ(no_job.calls(), (Calls{"open Zebra", "state", "start_doc Ulmora RAW", "close"}));

  struct Case {
    bool page_ok;
    bool write_ok;
    std::optional<std::size_t> short_write;
    Calls calls;
  } cases[] = {
      {false, true, {}, {"start_page", "end_page", "end_doc", "close"}},
      {true, false, {}, {"start_page", "write 3", "end_page", "end_doc", "close"}},
      {true, true, 2, {"start_page", "write 3", "end_page", "end_doc", "close"}},
  };
  for (const auto& c : cases) {
    FakeSpooler s;
    auto& p = s.printers["Zebra"];
    p.start_page_ok = c.page_ok;
    p.write_ok = c.write_ok;
    p.short_write = c.short_write;
    EXPECT_EQ(spool_raw_job(s, clock, "Zebra", "abc"), std::string(text::SPOOL_WRITE_FAILED));
    auto calls = s.calls();
    // The calls are compared from index 3 on, skipping open, state and start_doc.
    EXPECT_EQ(Calls(calls.begin() + 3, calls.end()), c.calls);
  }
}

TEST_F(Watch, EmptyDocumentIsWrittenAndWatched) {
  printer().job_statuses = {JOB_STATUS_PRINTED};
  // Empty data is still written (a write of 0 bytes) and watched once.
  EXPECT_EQ(print(""), std::nullopt);
  EXPECT_EQ(spooler.count("write 0"), 1);
  EXPECT_EQ(spooler.count("job 7"), 1);
}

// Earlier rows win. A work-offline attribute beats paused, paused beats paper out, and paper out
// beats the door. Busy, printing, the two unnamed status bits and the 0x4 attribute are no
// problem.
TEST(PrinterProblem, FirstMatchingRowOfTheTable) {
  struct Case {
    PrinterState state;
    std::optional<std::string_view> text;
  } cases[] = {
      {{PRINTER_ATTRIBUTE_WORK_OFFLINE, PRINTER_STATUS_PAUSED}, text::WORK_OFFLINE},
      {{0, PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_OUT}, text::PAUSED},
      {{0, PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_DOOR_OPEN}, text::PAPER_OUT},
      {{0, PRINTER_STATUS_DOOR_OPEN}, text::DOOR_OPEN_OR_JAM},
      {{0, PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR}, text::DOOR_OPEN_OR_JAM},
      {{0, PRINTER_STATUS_USER_INTERVENTION}, text::NOT_CONNECTED},
      {{0, PRINTER_STATUS_NOT_AVAILABLE}, text::NOT_CONNECTED},
      {{0, PRINTER_STATUS_OFFLINE}, text::NOT_CONNECTED},
      {{0, PRINTER_STATUS_ERROR}, text::NOT_CONNECTED},
      {{0, PRINTER_STATUS_BUSY | PRINTER_STATUS_PRINTING}, std::nullopt},
      {{0, 0x20000 /* toner low */ | 0x10000 /* warming up */}, std::nullopt},
      {{0x4 /* shared */, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = printer_problem_text(c.state);
    EXPECT_EQ(got ? std::optional<std::string_view>(*got) : std::nullopt, c.text)
        << std::hex << c.state.attributes << "/" << c.state.status;
  }
}

TEST(PrinterStatus, SpoolerPrinters) {
  FakeSpooler spooler;
  spooler.printers["Zebra"].states = {PrinterState{0, PRINTER_STATUS_PAPER_OUT}};
  spooler.printers["Okunmaz"].states = {std::nullopt};
  EXPECT_EQ(system_printer_status(spooler, "Zebra"), kPaperOut);
  // Opened, yet no printer's state to read: no printer, never a ready one.
  EXPECT_EQ(system_printer_status(spooler, "Okunmaz"), "Yazıcı bulunamadı: Okunmaz");
  EXPECT_EQ(system_printer_status(spooler, " Yok  "), "Yazıcı bulunamadı:  Yok  ");
  EXPECT_EQ(spooler.count("close"), 2);
}

TEST(PrintRaw, SizeAndNameAreCheckedBeforeAnySpoolerOrNetworkCall) {
  auto spooler = std::make_shared<FakeSpooler>();
  auto network = std::make_shared<FakeConnector>();
  // The platform bundles the shared spooler, network and clock that print_raw_blocking uses.
  PrinterPlatform platform{spooler, network, std::make_shared<FakeClock>()};
  spooler->printers[" -x"].job_statuses = {JOB_STATUS_PRINTED};
  spooler->printers["Zebra"].job_statuses = {JOB_STATUS_PRINTED};

  const std::string too_large(text::DATA_TOO_LARGE);
  // The limit counts UTF-8 bytes: 32,768 "ş" are exactly 65,536 bytes.
  std::string turkish;
  // 32,768 two-byte letters make 65,536 bytes, which is accepted. Adding "ı" makes 65,538, which
  // is refused, as is 65,537 ASCII bytes for a network target. The network is never called.
  for (int i = 0; i < 32768; ++i) turkish += "ş";
  EXPECT_EQ(print_raw_blocking(platform, SystemPrinter{"Zebra"}, turkish), std::nullopt);
  EXPECT_EQ(spooler->written(), turkish);
  EXPECT_EQ(print_raw_blocking(platform, SystemPrinter{"Zebra"}, turkish + "ı"), too_large);
  EXPECT_EQ(print_raw_blocking(platform, NetworkPrinter{"10.0.0.9"}, std::string(65537, 'A')), too_large);
  EXPECT_TRUE(network->calls.empty());

  const std::string bad_name(text::BAD_PRINTER_NAME);
  // Empty and whitespace-only names and names starting with a dash are refused before any open.
  for (const char* name : {"", "   ", "\t\n", "\xC2\xA0\xE3\x80\x80", "-x", "--help", "-"}) {
    EXPECT_EQ(print_raw_blocking(platform, SystemPrinter{name}, "x"), bad_name) << name;
  }
  // Only the one accepted print opened a printer.
  EXPECT_EQ(spooler->count("open Zebra"), 1);
  EXPECT_EQ(spooler->count("close"), 1);

  // A space first passes the check and reaches the spooler as it is.
  EXPECT_EQ(print_raw_blocking(platform, SystemPrinter{" -x"}, "x"), std::nullopt);
  // The two spaces in "open  -x" show the name reached the spooler untrimmed.
  EXPECT_EQ(spooler->count("open  -x"), 1);
}
