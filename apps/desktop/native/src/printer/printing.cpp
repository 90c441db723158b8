#include "printer/printing.h"

#include "printer/texts.h"

#include <algorithm>

namespace ulmora::printer {
namespace {

// Unicode White_Space at either end of a spooler name, as the page's own
// trim would see it; UTF-8 encoded.
std::size_t white_space_prefix(std::string_view s) {
  static constexpr std::string_view spaces[] = {
      "\t",           "\n",           "\v",           "\f",           "\r",           " ",
      "\xC2\x85",      // U+0085
      "\xC2\xA0",      // U+00A0
      "\xE1\x9A\x80",  // U+1680
      "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
      "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",  // U+2000..U+200A
      "\xE2\x80\xA8", "\xE2\x80\xA9",                                                  // U+2028, U+2029
      "\xE2\x80\xAF",                                                                  // U+202F
      "\xE2\x81\x9F",                                                                  // U+205F
      "\xE3\x80\x80",                                                                  // U+3000
  };
  std::size_t at = 0;
  for (;;) {
    auto rest = s.substr(at);
    auto hit =
        std::find_if(std::begin(spaces), std::end(spaces), [&](std::string_view w) { return rest.starts_with(w); });
    if (hit == std::end(spaces)) return at;
    at += hit->size();
  }
}

// A name that is white space only has nothing left after its leading run.
bool blank(std::string_view name) { return white_space_prefix(name) == name.size(); }

// A host that holds U+0000 names no machine: cut at the NUL it would name
// another, so it is refused before any lookup. The page would show its text
// only up to the NUL, so it is shown whole, control characters escaped.
std::optional<std::string> host_with_nul(std::string_view host) {
  if (host.find('\0') == std::string_view::npos) return std::nullopt;
  static constexpr char hex[] = "0123456789abcdef";
  std::string shown;
  for (unsigned char c : host) {
    if (c < 0x20 || c == 0x7F) {
      shown += "\\u00";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace

PrinterPlatform default_printer_platform() {
  return PrinterPlatform{make_platform_spooler(), make_socket_connector(), std::make_shared<SteadyClock>()};
}

Failure print_raw_blocking(const PrinterPlatform& platform, const PrintTarget& target, std::string_view data) {
  if (data.size() > MAX_PRINT_DATA_BYTES) return std::string(text::DATA_TOO_LARGE);
  if (const auto* network = std::get_if<NetworkPrinter>(&target)) {
    return print_network(*platform.network, network->host, data);
  }
  const auto& name = std::get<SystemPrinter>(target).name;
  // A leading "-" is refused because such a name reads as an option to every
  // spooler tool the queue may be handed to.
  if (blank(name) || name.starts_with('-')) return std::string(text::BAD_PRINTER_NAME);
  return spool_raw_job(*platform.spooler, *platform.clock, name, data);
}

Failure print_network(NetworkConnector& network, const std::string& host, std::string_view data) {
  if (auto shown = host_with_nul(host)) return text::bad_host(*shown);
  auto addresses = network.resolve(host, RAW_PRINT_PORT);
  if (!addresses) return text::bad_host(host);
  if (addresses->empty()) return text::no_address(host);

  // Only the first address: a printer answers on one address, and trying the
  // others would stretch the wait past what the clerk expects.
  auto connected = network.connect(addresses->front(), NETWORK_CONNECT_TIMEOUT);
  if (!connected.connection) return text::connect_failed(host, connected.error);
  if (auto error = connected.connection->set_send_timeout(NETWORK_SEND_TIMEOUT)) return *error;
  if (auto error = connected.connection->write_all(data)) return text::send_failed(*error);
  // Nothing is read back: raw port 9100 has no answer to wait for.
  return std::nullopt;
}

Failure spool_raw_job(Spooler& spooler, Clock& clock, const std::string& name, std::string_view data) {
  auto opened = spooler.open(name);
  if (!opened.printer) return text::open_failed(name, opened.error);
  SpoolerPrinter& printer = *opened.printer;  // closed when `opened` goes

  if (auto problem = system_printer_problem(printer)) return problem;

  const std::uint32_t job = printer.start_doc(DOCUMENT_NAME, DATA_TYPE_RAW);
  if (job == 0) return std::string(text::START_DOC_FAILED);

  bool sent = false;
  if (printer.start_page()) {
    auto written = printer.write(data);
    sent = written && *written == data.size();
  }
  // Ending the page and the document is owed once the document was started,
  // whatever happened in between; their own failures change nothing.
  printer.end_page();
  printer.end_doc();
  if (!sent) return std::string(text::SPOOL_WRITE_FAILED);

  // A spooler takes the job at once even when the printer is off or empty;
  // only watching the job tells the clerk that nothing will come out.
  const auto started = clock.now();
  for (;;) {
    if (clock.now() - started >= JOB_WATCH_LIMIT) {
      printer.delete_job(job);
      return std::string(text::NOT_CONNECTED);
    }
    clock.sleep_for(JOB_WATCH_POLL);
    auto status = printer.job_status(job);
    if (!status) return std::nullopt;  // left the queue: the printer has it
    if (*status & JOB_STATUS_PRINTED) return std::nullopt;
    if ((*status & JOB_PROBLEM_MASK) == 0) continue;

    auto problem = system_printer_problem(printer);
    if (!problem) {
      problem = (*status & JOB_STATUS_PAPEROUT) ? std::string(text::PAPER_OUT) : std::string(text::NOT_CONNECTED);
    }
    // A job that will not print is removed, so it cannot come out by surprise
    // after the clerk has printed the label again.
    printer.delete_job(job);
    return problem;
  }
}

std::optional<std::string> printer_problem_text(const PrinterState& state) {
  if (state.attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) return std::string(text::WORK_OFFLINE);
  if (state.status & PRINTER_STATUS_PAUSED) return std::string(text::PAUSED);
  if (state.status & PRINTER_STATUS_PAPER_OUT) return std::string(text::PAPER_OUT);
  if (state.status & (PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_PAPER_JAM)) return std::string(text::DOOR_OPEN_OR_JAM);
  if (state.status & (PRINTER_STATUS_USER_INTERVENTION | PRINTER_STATUS_NOT_AVAILABLE | PRINTER_STATUS_OFFLINE |
                      PRINTER_STATUS_ERROR)) {
    return std::string(text::NOT_CONNECTED);
  }
  return std::nullopt;
}

std::optional<std::string> system_printer_problem(SpoolerPrinter& printer) {
  // A printer whose state cannot be read counts as ready: the job itself
  // will tell if it is not.
  auto state = printer.state();
  if (!state) return std::nullopt;
  return printer_problem_text(*state);
}

std::optional<std::string> system_printer_status(Spooler& spooler, const std::string& name) {
  auto opened = spooler.open(name);
  if (!opened.printer) return text::printer_not_found(name);
  // A name that opens and has no printer's state to read (a port monitor's,
  // such as ",XcvMonitor Local Port") is no printer: ready it is not.
  auto state = opened.printer->state();
  if (!state) return text::printer_not_found(name);
  return printer_problem_text(*state);
}

std::optional<std::string> probe_network_printer(NetworkConnector& network, const std::string& host) {
  if (auto shown = host_with_nul(host)) return text::no_address(*shown);
  auto addresses = network.resolve(host, RAW_PRINT_PORT);
  if (!addresses || addresses->empty()) return text::no_address(host);
  // Accepting a connection on 9100 is all a raw port can say about itself.
  auto connected = network.connect(addresses->front(), NETWORK_PROBE_TIMEOUT);
  if (!connected.connection) return std::string(text::NOT_CONNECTED);
  return std::nullopt;
}

std::optional<std::string> printer_status_blocking(const PrinterPlatform& platform, const PrintTarget& target) {
  if (const auto* network = std::get_if<NetworkPrinter>(&target)) {
    return probe_network_printer(*platform.network, network->host);
  }
  return system_printer_status(*platform.spooler, std::get<SystemPrinter>(target).name);
}

}  // namespace ulmora::printer
