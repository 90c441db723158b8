// The print spooler on Linux: CUPS through libcups, spoken to directly over
// IPP (never by running lp, whose option parsing would see a queue name).

#include "lib/lazy_library.h"
#include "printer/cups_state_linux.h"
#include "printer/spooler.h"
#include "printer/texts.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace ulmora::printer {
namespace {

// Opened when the page first asks for a printer, not at start (see
// lazy_library.h): libcups brings GnuTLS and Avahi with it.
LazyLibrary libcups{ULMORA_SONAME_CUPS};
ULMORA_LAZY_FUNCTION(libcups, cupsCancelDestJob);
ULMORA_LAZY_FUNCTION(libcups, cupsCopyDestInfo);
ULMORA_LAZY_FUNCTION(libcups, cupsCreateDestJob);
ULMORA_LAZY_FUNCTION(libcups, cupsDoRequest);
ULMORA_LAZY_FUNCTION(libcups, cupsEncryption);
ULMORA_LAZY_FUNCTION(libcups, cupsFinishDestDocument);
ULMORA_LAZY_FUNCTION(libcups, cupsFreeDestInfo);
ULMORA_LAZY_FUNCTION(libcups, cupsFreeDests);
ULMORA_LAZY_FUNCTION(libcups, cupsGetDests2);
ULMORA_LAZY_FUNCTION(libcups, cupsGetNamedDest);
ULMORA_LAZY_FUNCTION(libcups, cupsGetOption);
ULMORA_LAZY_FUNCTION(libcups, cupsLastError);
ULMORA_LAZY_FUNCTION(libcups, cupsLastErrorString);
ULMORA_LAZY_FUNCTION(libcups, cupsServer);
ULMORA_LAZY_FUNCTION(libcups, cupsStartDestDocument);
ULMORA_LAZY_FUNCTION(libcups, cupsUser);
ULMORA_LAZY_FUNCTION(libcups, cupsWriteRequestData);
ULMORA_LAZY_FUNCTION(libcups, httpAssembleURIf);
ULMORA_LAZY_FUNCTION(libcups, httpClose);
ULMORA_LAZY_FUNCTION(libcups, httpConnect2);
ULMORA_LAZY_FUNCTION(libcups, httpError);
ULMORA_LAZY_FUNCTION(libcups, httpReconnect2);
ULMORA_LAZY_FUNCTION(libcups, httpSetTimeout);
ULMORA_LAZY_FUNCTION(libcups, ippAddInteger);
ULMORA_LAZY_FUNCTION(libcups, ippAddString);
ULMORA_LAZY_FUNCTION(libcups, ippAddStrings);
ULMORA_LAZY_FUNCTION(libcups, ippDelete);
ULMORA_LAZY_FUNCTION(libcups, ippFindAttribute);
ULMORA_LAZY_FUNCTION(libcups, ippGetCount);
ULMORA_LAZY_FUNCTION(libcups, ippGetInteger);
ULMORA_LAZY_FUNCTION(libcups, ippGetString);
ULMORA_LAZY_FUNCTION(libcups, ippNewRequest);
ULMORA_LAZY_FUNCTION(libcups, ippPort);

// Whether libcups is there, as the spooler's own kind of failure: every
// printer call starts here, so none of the later ones can meet a missing
// library.
std::optional<std::string> load_failure() {
  try {
    libcups.load();
    return std::nullopt;
  } catch (const CommandError& e) {
    return std::string(e.text());
  }
}

// A scheduler that stops answering must not hold a worker for ever.
constexpr int kConnectMs = 5000;
constexpr double kRequestSeconds = 5.0;

std::string cups_error() {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(cupsLastError()));
  const char* message = cupsLastErrorString();
  if (message == nullptr || *message == '\0') return code;
  return std::string(message) + " (" + code + ")";
}

std::string os_error(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_CONFLICTING; }

// One connection to the scheduler per printer call, closed with it.
struct Http {
  http_t* http = nullptr;
  std::string error;  // why there is no connection

  Http() {
    // Created unconnected, so that a failed connect leaves its reason behind.
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 0, nullptr);
    if (!http) {
      error = os_error(ENOMEM);
      return;
    }
    if (httpReconnect2(http, kConnectMs, nullptr) != 0) {
      int code = httpError(http);
      error = os_error(code ? code : ECONNREFUSED);
      httpClose(http);
      http = nullptr;
      return;
    }
    httpSetTimeout(
        http, kRequestSeconds, [](http_t*, void*) { return 0; }, nullptr);
  }
  ~Http() {
    if (http) httpClose(http);
  }
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;
};

const char* option(const cups_dest_t* dest, const char* name) {
  return cupsGetOption(name, dest->num_options, dest->options);
}

PrinterState state_of(const cups_dest_t* dest) {
  const char* state = option(dest, "printer-state");
  const char* accepting = option(dest, "printer-is-accepting-jobs");
  const char* reasons = option(dest, "printer-state-reasons");
  return cups_printer_state(state ? std::atoi(state) : static_cast<int>(CupsPrinterState::idle),
                            !accepting || std::string_view(accepting) != "false",
                            split_reasons(reasons ? reasons : ""));
}

class CupsPrinter final : public SpoolerPrinter {
 public:
  CupsPrinter(std::unique_ptr<Http> http, cups_dest_t* dest, std::string name)
      : http_(std::move(http)), dest_(dest), name_(std::move(name)) {}

  ~CupsPrinter() override {
    if (info_) cupsFreeDestInfo(info_);
    cupsFreeDests(1, dest_);
  }

  std::optional<PrinterState> state() override {
    // The destination was read just now when the printer was opened: the
    // check before a job needs no second round trip.
    if (fresh_) {
      fresh_ = false;
      return state_of(dest_);
    }
    cups_dest_t* now = cupsGetNamedDest(http_->http, name_.c_str(), nullptr);
    if (!now) return std::nullopt;
    PrinterState state = state_of(now);
    cupsFreeDests(1, now);
    return state;
  }

  std::uint32_t start_doc(std::string_view doc_name, std::string_view data_type) override {
    fresh_ = false;
    info_ = cupsCopyDestInfo(http_->http, dest_);
    if (!info_) return 0;
    doc_name_ = std::string(doc_name);
    format_ = data_type == "RAW" ? CUPS_FORMAT_RAW : std::string(data_type);
    int job = 0;
    if (failed(cupsCreateDestJob(http_->http, dest_, info_, &job, doc_name_.c_str(), 0, nullptr)) || job <= 0) return 0;
    job_ = job;
    return static_cast<std::uint32_t>(job);
  }

  bool start_page() override {
    document_open_ = cupsStartDestDocument(http_->http, dest_, info_, job_, doc_name_.c_str(), format_.c_str(), 0,
                                           nullptr, 1) == HTTP_STATUS_CONTINUE;
    return document_open_;
  }

  std::optional<std::size_t> write(std::string_view bytes) override {
    if (!document_open_) return std::nullopt;
    // A zero-length write would end the chunked request body early.
    if (bytes.empty()) return std::size_t{0};
    if (cupsWriteRequestData(http_->http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) return std::nullopt;
    written_ += bytes.size();
    return bytes.size();
  }

  void end_page() override {}

  void end_doc() override {
    if (!document_open_) {
      // The document never reached the scheduler: the created job would sit
      // in the queue waiting for it, so it goes.
      cancel(job_);
      gone_ = true;
      return;
    }
    const bool accepted = !failed(cupsFinishDestDocument(http_->http, dest_, info_));
    if (written_ == 0) {
      // CUPS refuses a document without bytes and would keep the job waiting
      // for one; an empty RAW job has nothing to print, so it is removed and
      // counts as done, as it does in the Windows queue.
      cancel(job_);
      gone_ = true;
    } else if (!accepted) {
      broken_ = true;
    }
  }

  std::optional<std::uint32_t> job_status(std::uint32_t job_id) override {
    if (gone_) return std::nullopt;
    if (broken_) return JOB_STATUS_ERROR;

    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer_uri().c_str());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(job_id));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(http_->http, request, "/");
    if (!response || failed(cupsLastError())) {
      ippDelete(response);
      return std::nullopt;  // unreadable counts as gone
    }
    int state = 0;
    std::vector<std::string> reasons;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < ippGetCount(a); ++i) reasons.emplace_back(ippGetString(a, i, nullptr));
    }
    ippDelete(response);
    if (state == 0) return std::nullopt;

    PrinterState printer;
    if (state == static_cast<int>(CupsJobState::pending) || state == static_cast<int>(CupsJobState::processing)) {
      printer = this->state().value_or(PrinterState{});
    }
    return cups_job_status(state, reasons, printer);
  }

  void delete_job(std::uint32_t job_id) override { cancel(static_cast<int>(job_id)); }

 private:
  std::string printer_uri() const {
    if (const char* uri = option(dest_, "printer-uri-supported")) return uri;
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name_.c_str());
    return uri;
  }

  void cancel(int job_id) {
    if (job_id > 0) cupsCancelDestJob(http_->http, dest_, job_id);
  }

  std::unique_ptr<Http> http_;
  cups_dest_t* dest_;
  std::string name_;
  cups_dinfo_t* info_ = nullptr;
  std::string doc_name_;
  std::string format_;
  int job_ = 0;
  bool fresh_ = true;
  bool document_open_ = false;
  std::size_t written_ = 0;
  bool gone_ = false;    // removed by us before the watch: nothing to wait for
  bool broken_ = false;  // the scheduler refused the finished document
};

class CupsSpooler final : public Spooler {
 public:
  Opened open(const std::string& name) override {
    // A name with a NUL would be cut short and could name another queue.
    if (name.find('\0') != std::string::npos) return {nullptr, "The printer or class does not exist. (0x00000406)"};
    if (auto failure = load_failure()) return {nullptr, *failure};
    auto http = std::make_unique<Http>();
    if (!http->http) return {nullptr, http->error};
    cups_dest_t* dest = cupsGetNamedDest(http->http, name.c_str(), nullptr);
    if (!dest) return {nullptr, cups_error()};
    return {std::make_unique<CupsPrinter>(std::move(http), dest, name), {}};
  }

  Listed list() override {
    if (auto failure = load_failure()) return {{}, *failure};
    Http http;
    if (!http.http) return {{}, http.error};
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(http.http, &dests);
    // A scheduler without queues answers "not found": no printers, no error.
    if (count == 0 && failed(cupsLastError()) && cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
      return {{}, cups_error()};
    }
    Listed listed;
    for (int i = 0; i < count; ++i) {
      // Instances (name/instance) are option sets of the same queue.
      if (dests[i].instance == nullptr) listed.names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return listed;
  }
};

}  // namespace

std::shared_ptr<Spooler> make_platform_spooler() { return std::make_shared<CupsSpooler>(); }

}  // namespace ulmora::printer
