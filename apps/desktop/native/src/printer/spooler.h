#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::printer {

// A printer's state in the terms of PRINTER_INFO_2W: `attributes` and `status`
// carry the Windows bits of texts.h whatever the spooler underneath, so the
// problem table is written once.
struct PrinterState {
  std::uint32_t attributes = 0;
  std::uint32_t status = 0;
};

// One open printer handle of the spooler, shaped after the winspool calls a
// RAW job needs. The destructor closes the handle; its failure is ignored.
class SpoolerPrinter {
 public:
  virtual ~SpoolerPrinter() = default;

  // The printer's state; nothing when it cannot be read.
  virtual std::optional<PrinterState> state() = 0;

  // Starts a document; the job's identifier, or 0 on failure.
  virtual std::uint32_t start_doc(std::string_view doc_name, std::string_view data_type) = 0;
  virtual bool start_page() = 0;
  // Bytes written, or nothing on failure.
  virtual std::optional<std::size_t> write(std::string_view bytes) = 0;
  virtual void end_page() = 0;
  virtual void end_doc() = 0;

  // The job's status bits (JOB_INFO_1W.Status), or nothing once the job has
  // left the queue or cannot be read.
  virtual std::optional<std::uint32_t> job_status(std::uint32_t job_id) = 0;
  virtual void delete_job(std::uint32_t job_id) = 0;
};

class Spooler {
 public:
  virtual ~Spooler() = default;

  struct Opened {
    std::unique_ptr<SpoolerPrinter> printer;  // null on failure
    std::string error;                        // the system's text of the failure
  };
  virtual Opened open(const std::string& name) = 0;

  struct Listed {
    std::vector<std::string> names;  // in the spooler's order
    std::optional<std::string> error;
  };
  virtual Listed list() = 0;
};

// The platform's print spooler: CUPS on Linux, winspool on Windows.
std::shared_ptr<Spooler> make_platform_spooler();

}  // namespace ulmora::printer
