/*
 * Translates the states that CUPS reports for printers and jobs into Windows spooler status bits.
 * split_reasons turns a comma list into keywords. cups_printer_state combines the queue state, the
 * accepting flag and those keywords into a PrinterState. cups_job_status reads a job's own state
 * first, then lends it the printer's problems while the job is still pending or processing. The
 * kReasonBits table decides which keyword sets which bit.
 */
#include "printer/cups_state_linux.h"

#include "printer/texts.h"

#include <algorithm>

namespace ulmora::printer {
namespace {

enum class Severity { error, warning, report };

struct Reason {
  std::string_view keyword;
  Severity severity;
};

// Strips the first matching severity suffix. The size check keeps a bare suffix from turning into
// an empty keyword: "media-empty-error" gives {"media-empty", error}, while "-error" alone stays
// {"-error", error}.
Reason parse_reason(std::string_view r) {
  for (auto [suffix, severity] : {std::pair{std::string_view("-error"), Severity::error},
                                  std::pair{std::string_view("-warning"), Severity::warning},
                                  std::pair{std::string_view("-report"), Severity::report}}) {
    if (r.size() > suffix.size() && r.ends_with(suffix)) return {r.substr(0, r.size() - suffix.size()), severity};
  }
  // A reason without a suffix is an error (RFC 8011, printer-state-reasons).
  return {r, Severity::error};
}

struct ReasonBit {
  std::string_view keyword;
  std::uint32_t bit;
};

// Several keywords share one bit, and a keyword not listed sets nothing. Each keyword is compared
// whole, after its suffix is gone.
constexpr ReasonBit kReasonBits[] = {
    {"paused", PRINTER_STATUS_PAUSED},
    {"media-empty", PRINTER_STATUS_PAPER_OUT},
    {"media-needed", PRINTER_STATUS_PAPER_OUT},
    {"media-jam", PRINTER_STATUS_PAPER_JAM},
    {"door-open", PRINTER_STATUS_DOOR_OPEN},
    {"cover-open", PRINTER_STATUS_DOOR_OPEN},
    {"interlock-open", PRINTER_STATUS_DOOR_OPEN},
    {"offline", PRINTER_STATUS_OFFLINE},
    {"shutdown", PRINTER_STATUS_NOT_AVAILABLE},
    {"timed-out", PRINTER_STATUS_NOT_AVAILABLE},
    {"other", PRINTER_STATUS_ERROR},
};

bool has(const std::vector<std::string>& list, std::string_view keyword) {
  return std::find(list.begin(), list.end(), keyword) != list.end();
}

}  // namespace

// Trims spaces at both ends of each item and drops empty items and "none": " paused,
// none,,media-jam-error" gives {"paused", "media-jam-error"}.
std::vector<std::string> split_reasons(std::string_view reasons) {
  std::vector<std::string> out;
  while (!reasons.empty()) {
    auto comma = reasons.find(',');
    auto item = reasons.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty() && item != "none") out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    reasons.remove_prefix(comma + 1);
  }
  return out;
}

PrinterState cups_printer_state(int printer_state, bool accepting, const std::vector<std::string>& reasons) {
  PrinterState state;
  if (!accepting) state.attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
  // A stopped queue counts as paused even with no "paused" reason; an idle queue sets no bit.
  if (printer_state == static_cast<int>(CupsPrinterState::stopped)) state.status |= PRINTER_STATUS_PAUSED;
  if (printer_state == static_cast<int>(CupsPrinterState::processing)) state.status |= PRINTER_STATUS_PRINTING;
  for (const auto& text : reasons) {
    auto reason = parse_reason(text);
    for (const auto& rb : kReasonBits) {
      if (reason.keyword != rb.keyword) continue;
      // Only error-level reasons set bits, except offline at any level: "offline-report" sets
      // OFFLINE, but "media-empty-warning" sets nothing.
      if (reason.severity == Severity::error || rb.bit == PRINTER_STATUS_OFFLINE) state.status |= rb.bit;
    }
  }
  return state;
}

std::optional<std::uint32_t> cups_job_status(int job_state, const std::vector<std::string>& job_reasons,
                                             const PrinterState& printer) {
  // A job_state outside the enum matches no case and falls through to the status taken from the
  // printer.
  switch (static_cast<CupsJobState>(job_state)) {
    case CupsJobState::completed:
      return JOB_STATUS_PRINTED;
    case CupsJobState::canceled:
      return std::nullopt;
    case CupsJobState::aborted:
      return JOB_STATUS_ERROR;
    case CupsJobState::stopped:
      return JOB_STATUS_BLOCKED_DEVQ;
    // A job held without "job-incoming" reports user intervention, whatever the printer's state.
    case CupsJobState::held:
      // "job-incoming": the document is still on its way, not a problem.
      return has(job_reasons, "job-incoming") ? 0u : JOB_STATUS_USER_INTERVENTION;
    case CupsJobState::pending:
    case CupsJobState::processing:
      break;
  }
  // CUPS keeps device trouble on the printer, not on the job: a job waiting
  // on a printer that is out of labels or stopped takes its problem.
  std::uint32_t status = 0;
  // Example: for a pending job on a printer with PAPER_OUT|PAUSED, the result is
  // JOB_STATUS_PAPEROUT|JOB_STATUS_BLOCKED_DEVQ.
  if (printer.status & PRINTER_STATUS_PAPER_OUT) status |= JOB_STATUS_PAPEROUT;
  if (printer.status & (PRINTER_STATUS_OFFLINE | PRINTER_STATUS_NOT_AVAILABLE)) status |= JOB_STATUS_OFFLINE;
  if (printer.status &
      (PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR | PRINTER_STATUS_USER_INTERVENTION)) {
    status |= JOB_STATUS_ERROR;
  }
  if ((printer.status & PRINTER_STATUS_PAUSED) || has(job_reasons, "printer-stopped"))
    status |= JOB_STATUS_BLOCKED_DEVQ;
  // Zero means the job waits or prints with no known problem. This differs from nullopt, which
  // means the job has left the queue.
  return status;
}

}  // namespace ulmora::printer
