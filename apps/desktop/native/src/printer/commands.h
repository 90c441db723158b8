#pragma once

#include "lib/dispatcher.h"
#include "printer/printing.h"

namespace ulmora {

// print_raw and printer_status run on the dispatcher's worker pool (a job
// watched for 15 s holds its own worker, never a status poll's);
// list_printers answers at once on the calling thread.
void register_printer_commands(Dispatcher& dispatcher);

// Same, on the given spooler, sockets and clock (tests, the bench).
void register_printer_commands(Dispatcher& dispatcher, printer::PrinterPlatform platform);

}  // namespace ulmora
