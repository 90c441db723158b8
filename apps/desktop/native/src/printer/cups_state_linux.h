#pragma once

// How CUPS describes printers and jobs, read in the Windows terms that the
// problem table and the job watch use. Kept apart from the libcups calls so
// that the mapping is tested without a scheduler.

#include "printer/spooler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::printer {

// IPP printer-state and job-state values.
enum class CupsPrinterState { idle = 3, processing = 4, stopped = 5 };
enum class CupsJobState {
  pending = 3,
  held = 4,
  processing = 5,
  stopped = 6,
  canceled = 7,
  aborted = 8,
  completed = 9
};

// Splits a printer-state-reasons text ("media-empty-error,paused").
std::vector<std::string> split_reasons(std::string_view reasons);

// printer-state, printer-is-accepting-jobs and printer-state-reasons as
// PRINTER_INFO_2W attributes and status bits:
// - a queue that refuses jobs (cupsreject) is the "use printer offline"
//   switch of the queue; a stopped queue (cupsdisable, or stopped by its
//   error policy) is paused;
// - reasons at error level (suffix "-error" or none) map to the printer's
//   problem bits; "-warning" and "-report" reasons are not problems, except
//   "offline", which CUPS backends report only as "offline-report".
PrinterState cups_printer_state(int printer_state, bool accepting, const std::vector<std::string>& reasons);

// job-state and job-state-reasons, together with the state of the job's
// printer, as JOB_INFO_1W status bits; nothing when the job has left the
// queue (cancelled by someone, which the Windows queue shows as gone).
std::optional<std::uint32_t> cups_job_status(int job_state, const std::vector<std::string>& job_reasons,
                                             const PrinterState& printer);

}  // namespace ulmora::printer
