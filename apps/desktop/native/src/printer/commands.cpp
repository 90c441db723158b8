#include "printer/commands.h"

#include "lib/errors.h"

#include <exception>

namespace ulmora {

void register_printer_commands(Dispatcher& dispatcher) {
  register_printer_commands(dispatcher, printer::default_printer_platform());
}

void register_printer_commands(Dispatcher& dispatcher, printer::PrinterPlatform platform) {
  using namespace printer;

  dispatcher.add_async("print_raw", [platform](const Args& args) -> Json {
    const PrintTarget target = args.get("target", deserialize_print_target);
    const std::string data = args.text("data");
    Failure failure;
    try {
      failure = print_raw_blocking(platform, target, data);
    } catch (const std::exception& e) {
      // The blocking work itself broke (out of memory, a platform fault):
      // say so in the runtime's words rather than leave the page waiting.
      throw CommandError(std::string("print_raw task failed: ") + e.what());
    } catch (...) {
      throw CommandError("print_raw task failed");
    }
    if (failure) throw CommandError(*failure);
    return nullptr;
  });

  // Each poll on a worker of its own: it never waits behind labels stuck on
  // a dead printer, so it answers within the page's polling period.
  dispatcher.add_async_own("printer_status", [platform](const Args& args) -> Json {
    const PrintTarget target = args.get("target", deserialize_print_target);
    // Once the target is decoded the poll never rejects: a broken check
    // reads as "no problem known", and the next poll tries again.
    try {
      if (auto problem = printer_status_blocking(platform, target)) return *problem;
    } catch (...) {
    }
    return nullptr;
  });

  // A task too: finding the network's printers takes a noticeable moment.
  dispatcher.add_async("list_printers", [platform](const Args&) -> Json {
    auto listed = platform.spooler->list();
    if (listed.error) throw CommandError(*listed.error);
    Json names = Json::array();
    for (auto& name : listed.names) names.push_back(std::move(name));
    return names;
  });
}

}  // namespace ulmora
