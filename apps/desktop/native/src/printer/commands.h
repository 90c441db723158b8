#pragma once

#include "lib/dispatcher.h"
#include "printer/printing.h"

namespace ulmora {

// print_raw, printer_status and list_printers run on the dispatcher's worker
// pool (a job watched for 15 s holds its own worker, never a status poll's).
void register_printer_commands(Dispatcher& dispatcher);

// Same, on the given spooler, sockets and clock (tests, the bench).
void register_printer_commands(Dispatcher& dispatcher, printer::PrinterPlatform platform);

}  // namespace ulmora
