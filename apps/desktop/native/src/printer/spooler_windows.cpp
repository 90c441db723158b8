// The Windows print spooler through winspool.

#include "printer/errors_windows.h"
#include "printer/spooler.h"

#include <winspool.h>

#include <vector>

namespace ulmora::printer {
namespace {

// Owns one printer handle from OpenPrinterW and closes it in the destructor. Every method is a
// direct winspool call on that handle, and results are returned in the interface's terms: printer
// state from level 2 info, job status from level 1 info.
class WinPrinter final : public SpoolerPrinter {
 public:
  explicit WinPrinter(HANDLE handle) : h_(handle) {}
  ~WinPrinter() override { ClosePrinter(h_); }

  std::optional<PrinterState> state() override {
    DWORD needed = 0;
    // The first call passes no buffer and only reports the size needed. A size of 0 means the
    // printer could not be queried at all, so the state is unknown; system_printer_status then
    // reports the name as not found.
    GetPrinterW(h_, 2, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(h_, 2, buffer.data(), needed, &needed)) return std::nullopt;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // Attributes and Status are passed on as they are, so the bit constants of texts.h apply to
    // them unchanged.
    return PrinterState{info->Attributes, info->Status};
  }

  std::uint32_t start_doc(std::string_view doc_name, std::string_view data_type) override {
    std::wstring name = ulmora::win::widen(doc_name), type = ulmora::win::widen(data_type);
    // The struct points into the two wide strings, which outlive the call. A null output file
    // sends the job to the printer. StartDocPrinterW returns the job identifier, or 0 on failure,
    // as start_doc promises.
    DOC_INFO_1W doc{name.data(), nullptr, type.data()};
    return StartDocPrinterW(h_, 1, reinterpret_cast<LPBYTE>(&doc));
  }

  bool start_page() override { return StartPagePrinter(h_) != FALSE; }

  std::optional<std::size_t> write(std::string_view bytes) override {
    DWORD written = 0;
    // print_raw_blocking caps the data at MAX_PRINT_DATA_BYTES, so the size fits a DWORD. A short
    // count is returned as it is, and spool_raw_job treats it as a failed send.
    if (!WritePrinter(h_, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written)) {
      return std::nullopt;
    }
    return written;
  }

  // The results are ignored; spool_raw_job calls both of these whatever happened before.
  void end_page() override { EndPagePrinter(h_); }
  void end_doc() override { EndDocPrinter(h_); }

  std::optional<std::uint32_t> job_status(std::uint32_t job_id) override {
    DWORD needed = 0;
    GetJobW(h_, job_id, 1, nullptr, 0, &needed);
    // A job the spooler no longer knows reports no size, and spool_raw_job reads that as the
    // printer having taken it.
    if (needed == 0) return std::nullopt;  // the job has left the queue
    std::vector<BYTE> buffer(needed);
    if (!GetJobW(h_, job_id, 1, buffer.data(), needed, &needed)) return std::nullopt;
    return reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->Status;
  }

  // Level 0 with no info block only carries the delete command. Its result is ignored.
  void delete_job(std::uint32_t job_id) override { SetJobW(h_, job_id, 0, nullptr, JOB_CONTROL_DELETE); }

 private:
  HANDLE h_;
};

class WinSpooler final : public Spooler {
 public:
  Opened open(const std::string& name) override {
    // A NUL would end the wide name early, and a character replaced for
    // being no text would change it: either could open another printer.
    auto wide = ulmora::win::widen_exact(name);
    if (!wide || name.find('\0') != std::string::npos) {
      return {nullptr, win::spooler_error(ERROR_INVALID_PRINTER_NAME)};
    }
    HANDLE handle = nullptr;
    // GetLastError is read straight after the failure, before any other call can replace it.
    if (!OpenPrinterW(wide->data(), &handle, nullptr)) return {nullptr, win::spooler_error(GetLastError())};
    return {std::make_unique<WinPrinter>(handle), {}};
  }

  Listed list() override {
    // This covers local printers and connections to shared ones. Level 4 carries little more than
    // the names.
    constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    // Nothing to size means no printers: the list is empty and there is no error.
    if (needed == 0) return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count)) {
      return {{}, win::spooler_error(GetLastError())};
    }
    Listed listed;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    // The count entries and their strings all live inside the one buffer.
    for (DWORD i = 0; i < count; ++i) {
      // A name that is not Unicode could not be given back to open it.
      const wchar_t* wide = info[i].pPrinterName ? info[i].pPrinterName : L"";
      if (auto name = ulmora::win::narrow_exact(wide)) listed.names.push_back(std::move(*name));
    }
    return listed;
  }
};

}  // namespace

std::shared_ptr<Spooler> make_platform_spooler() { return std::make_shared<WinSpooler>(); }

}  // namespace ulmora::printer
