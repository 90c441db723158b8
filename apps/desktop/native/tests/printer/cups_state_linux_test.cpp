// CUPS printer and job descriptions, read as the Windows bits that choose the
// page's sentences.

#include "printer/cups_state_linux.h"
#include "printer/printing.h"
#include "printer/texts.h"

#include <gtest/gtest.h>

using namespace ulmora::printer;

namespace {

// These are the IPP printer-state values for idle, processing and stopped.
constexpr int kIdle = 3, kProcessing = 4, kStopped = 5;

// Maps a raw CUPS queue description through cups_printer_state and printer_problem_text. "ready"
// stands for no problem (nullopt), so each table row compares plain strings.
std::string sentence(int state, bool accepting, const char* reasons) {
  return printer_problem_text(cups_printer_state(state, accepting, split_reasons(reasons))).value_or("ready");
}

}  // namespace

// "none" and the empty string both mean no reasons. Items are split at commas and stripped of the
// spaces around them.
TEST(CupsState, SplitsReasonLists) {
  EXPECT_EQ(split_reasons("none"), std::vector<std::string>{});
  EXPECT_EQ(split_reasons(""), std::vector<std::string>{});
  EXPECT_EQ(split_reasons("media-empty-error,paused"), (std::vector<std::string>{"media-empty-error", "paused"}));
  EXPECT_EQ(split_reasons(" offline-report , toner-low-warning"),
            (std::vector<std::string>{"offline-report", "toner-low-warning"}));
}

// The table fixes the precedence. Warnings, reports and connecting-to-device never count. A queue
// not accepting jobs gives WORK_OFFLINE even when stopped. A stopped state or a "paused" reason
// gives PAUSED and outranks media-empty-error. Paper out outranks an open cover. Any other error
// reason is NOT_CONNECTED.
TEST(CupsState, EverySentenceIsReachableFromAQueue) {
  struct Case {
    int state;
    bool accepting;
    const char* reasons;
    std::string text;
  } cases[] = {
      {kIdle, true, "none", "ready"},
      {kProcessing, true, "none", "ready"},
      {kIdle, true, "toner-low-warning,media-low-report,connecting-to-device", "ready"},
      {kIdle, true, "media-empty-warning", "ready"},
      // cupsreject: the queue's own switch that turns jobs away.
      {kIdle, false, "none", std::string(text::WORK_OFFLINE)},
      {kStopped, false, "paused", std::string(text::WORK_OFFLINE)},
      // cupsdisable, or a queue stopped by its error policy.
      {kStopped, true, "paused", std::string(text::PAUSED)},
      {kStopped, true, "none", std::string(text::PAUSED)},
      {kIdle, true, "paused", std::string(text::PAUSED)},
      {kStopped, true, "paused,media-empty-error", std::string(text::PAUSED)},
      {kIdle, true, "media-empty-error", std::string(text::PAPER_OUT)},
      {kIdle, true, "media-needed", std::string(text::PAPER_OUT)},
      {kIdle, true, "media-empty-error,cover-open-error", std::string(text::PAPER_OUT)},
      {kIdle, true, "cover-open-error", std::string(text::DOOR_OPEN_OR_JAM)},
      {kIdle, true, "door-open", std::string(text::DOOR_OPEN_OR_JAM)},
      {kProcessing, true, "media-jam-error", std::string(text::DOOR_OPEN_OR_JAM)},
      {kIdle, true, "interlock-open-error", std::string(text::DOOR_OPEN_OR_JAM)},
      {kIdle, true, "offline-report", std::string(text::NOT_CONNECTED)},
      {kIdle, true, "offline", std::string(text::NOT_CONNECTED)},
      {kIdle, true, "shutdown", std::string(text::NOT_CONNECTED)},
      {kIdle, true, "timed-out-error", std::string(text::NOT_CONNECTED)},
      {kIdle, true, "other-error", std::string(text::NOT_CONNECTED)},
      {kIdle, true, "other-warning", "ready"},
  };
  // The streamed fields name the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(sentence(c.state, c.accepting, c.reasons), c.text) << c.state << " " << c.accepting << " " << c.reasons;
  }
}

TEST(CupsState, JobsInWindowsTerms) {
  // These are the IPP job-state values, pending through completed.
  constexpr int pending = 3, held = 4, processing = 5, stopped = 6, canceled = 7, aborted = 8, completed = 9;
  const PrinterState ready{};
  // PrinterState takes attributes first, then status bits.
  const PrinterState empty{0, PRINTER_STATUS_PAPER_OUT};
  const PrinterState paused{0, PRINTER_STATUS_PAUSED};
  const PrinterState offline{0, PRINTER_STATUS_OFFLINE};
  const PrinterState jammed{0, PRINTER_STATUS_PAPER_JAM};
  using Reasons = std::vector<std::string>;
  struct Case {
    int state;
    Reasons reasons;
    PrinterState printer;
    // nullopt means the job is gone, 0 means it is still going with no problem, and any other
    // value is the job status bits.
    std::optional<std::uint32_t> status;
  } cases[] = {
      {completed, {"job-completed-successfully"}, ready, JOB_STATUS_PRINTED},
      {completed, {"processing-to-stop-point"}, empty, JOB_STATUS_PRINTED},
      {canceled, {"job-canceled-by-user"}, ready, std::nullopt},
      {aborted, {"aborted-by-system"}, ready, JOB_STATUS_ERROR},
      {stopped, {}, ready, JOB_STATUS_BLOCKED_DEVQ},
      {held, {"job-incoming"}, ready, 0u},
      {held, {"job-hold-until-specified"}, ready, JOB_STATUS_USER_INTERVENTION},
      {pending, {"none"}, ready, 0u},
      {processing, {"job-printing"}, ready, 0u},
      {processing, {"job-printing"}, PrinterState{0, PRINTER_STATUS_PRINTING}, 0u},
      {processing, {"job-printing"}, empty, JOB_STATUS_PAPEROUT},
      {processing, {"job-printing"}, offline, JOB_STATUS_OFFLINE},
      {processing, {"job-printing"}, jammed, JOB_STATUS_ERROR},
      {pending, {"printer-stopped"}, paused, JOB_STATUS_BLOCKED_DEVQ},
      {pending, {"printer-stopped"}, ready, JOB_STATUS_BLOCKED_DEVQ},
  };
  // Completed wins even when the printer is out of paper. A processing job takes on the printer's
  // problem. A pending job on a stopped queue is blocked even when the printer reads ready.
  for (const auto& c : cases) {
    EXPECT_EQ(cups_job_status(c.state, c.reasons, c.printer), c.status) << c.state;
  }
  // Every status that is neither printed nor gone but not idle carries a bit the watch acts on.
  for (const auto& c : cases) {
    // The check skips jobs that are gone, idle (0) or printed.
    if (c.status && *c.status && !(*c.status & JOB_STATUS_PRINTED)) {
      EXPECT_NE(*c.status & JOB_PROBLEM_MASK, 0u) << c.state;
    }
  }
}
