#pragma once

#include "printer/clock.h"
#include "printer/network.h"
#include "printer/print_target.h"
#include "printer/spooler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::printer {

// What the printer commands work with. Each call builds its own connection
// or spooler handle from these; nothing else is kept between calls.
struct PrinterPlatform {
  std::shared_ptr<Spooler> spooler;
  std::shared_ptr<NetworkConnector> network;
  std::shared_ptr<Clock> clock;
};

// The machine's own spooler, sockets and clock.
PrinterPlatform default_printer_platform();

// A failure text for the page, or nothing when the label went out.
using Failure = std::optional<std::string>;

// Size check, then the network or the spooler road. Blocking: runs on a
// worker, never on the main thread.
Failure print_raw_blocking(const PrinterPlatform& platform, const PrintTarget& target, std::string_view data);

Failure print_network(NetworkConnector& network, const std::string& host, std::string_view data);

// One RAW job on an open printer, watched until it is printed, gone, in
// trouble or out of time.
Failure spool_raw_job(Spooler& spooler, Clock& clock, const std::string& name, std::string_view data);

// The problem sentence for a printer's state, first match of the table.
std::optional<std::string> printer_problem_text(const PrinterState& state);
std::optional<std::string> system_printer_problem(SpoolerPrinter& printer);
std::optional<std::string> system_printer_status(Spooler& spooler, const std::string& name);
std::optional<std::string> probe_network_printer(NetworkConnector& network, const std::string& host);
std::optional<std::string> printer_status_blocking(const PrinterPlatform& platform, const PrintTarget& target);

}  // namespace ulmora::printer
