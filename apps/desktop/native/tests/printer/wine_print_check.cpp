// The Windows build of the printer commands, run under wine against a CUPS
// queue (through wine's spooler) and loopback listeners. Each check prints
// "ok <name>" or "FAIL <name>: <detail>"; the exit status counts the failures.
//
//   wine_print_check <queue> <label file> <listening host> <silent host>

#include "printer/commands.h"
#include "printer/spooler.h"
#include "printer/texts.h"

// After texts.h: windows.h names some of its constants as macros.
#include "printer/errors_windows.h"

#include "../support/answer.h"
#include "../support/patience.h"
#include "alike_cases.h"

#include <cstdio>
#include <fstream>
#include <iterator>

using namespace ulmora;
using namespace ulmora::printer;

namespace {

int failures = 0;

void check(const char* name, bool ok, const std::string& detail) {
  if (ok) {
    std::printf("ok %s\n", name);
  } else {
    ++failures;
    std::printf("FAIL %s: %s\n", name, detail.c_str());
  }
  std::fflush(stdout);
}

struct Result {
  bool ok = false;
  Json value;
  std::string show() const { return std::string(ok ? "resolved " : "rejected ") + value.dump(); }
};

Result call(Dispatcher& dispatcher, const std::string& command, Json args) {
  auto answer = std::make_shared<ulmora::testing::Answer>();
  Invocation inv;
  inv.command = command;
  inv.args = std::move(args);
  inv.responder = ulmora::testing::keeping_responder(answer);
  dispatcher.dispatch(std::move(inv));
  if (!answer->wait_for(ulmora::testing::patience())) return Result{false, "no answer"};
  ulmora::testing::Outcome got = answer->outcome();
  return Result{got.ok, got.value};
}

bool is(const Result& r, bool ok, const Json& value) { return r.ok == ok && r.value == value; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <queue> <label file> <listening host> <silent host>\n", argv[0]);
    return 2;
  }
  const std::string queue = argv[1], live = argv[3], silent = argv[4];
  std::ifstream file(argv[2], std::ios::binary);
  const std::string label((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  WorkerPool pool(16);
  Dispatcher dispatcher(pool);
  register_printer_commands(dispatcher);
  auto system = [](const std::string& name) { return Json{{"kind", "system"}, {"name", name}}; };
  auto network = [](const std::string& host) { return Json{{"kind", "network"}, {"host", host}}; };

  Result r = call(dispatcher, "list_printers", Json::object());
  bool listed = false;
  if (r.ok && r.value.is_array()) {
    for (const auto& name : r.value) listed = listed || name == queue;
  }
  check("list_printers names the queue", listed, r.show());

  r = call(dispatcher, "printer_status", {{"target", system(queue)}});
  check("printer_status of the queue is ready", is(r, true, nullptr), r.show());

  r = call(dispatcher, "print_raw", {{"target", system(queue)}, {"data", label}});
  check("print_raw to the queue", is(r, true, nullptr), r.show());

  r = call(dispatcher, "print_raw", {{"target", system("Yok Böyle Yazıcı")}, {"data", label}});
  check("print_raw to an unknown printer",
        !r.ok && r.value.is_string() &&
            r.value.get<std::string>().starts_with("Yazıcı açılamadı (Yok Böyle Yazıcı): ") &&
            r.value.get<std::string>().ends_with(")"),
        r.show());

  r = call(dispatcher, "print_raw", {{"target", system("-x")}, {"data", label}});
  check("print_raw refuses a dash name", is(r, false, std::string(text::BAD_PRINTER_NAME)), r.show());

  r = call(dispatcher, "print_raw", {{"target", network(live)}, {"data", label}});
  check("print_raw to the network printer", is(r, true, nullptr), r.show());

  r = call(dispatcher, "print_raw", {{"target", network(live)}, {"data", std::string(MAX_PRINT_DATA_BYTES + 1, 'x')}});
  check("print_raw refuses 65,537 bytes", is(r, false, std::string(text::DATA_TOO_LARGE)), r.show());

  r = call(dispatcher, "print_raw", {{"target", network(silent)}, {"data", label}});
  check("print_raw to a refusing address",
        !r.ok && r.value.is_string() &&
            r.value.get<std::string>().starts_with("Yazıcıya bağlanılamadı (" + silent + "): ") &&
            r.value.get<std::string>().ends_with("(os error 10061)"),
        r.show());

  r = call(dispatcher, "printer_status", {{"target", network(silent)}});
  check("printer_status of a refusing address", is(r, true, std::string(text::NOT_CONNECTED)), r.show());

  r = call(dispatcher, "printer_status", {{"target", network(live)}});
  check("printer_status of the network printer", is(r, true, nullptr), r.show());

  // The table the Linux tests run too: hosts that name no printer on any
  // platform, whatever Windows' own resolver would make of them.
  for (const auto& host : printer::testing::hosts_naming_no_printer()) {
    const std::string shown = Json(host).dump();
    r = call(dispatcher, "print_raw", {{"target", network(host)}, {"data", label}});
    check(("print_raw refuses the host " + shown).c_str(), is(r, false, text::bad_host(host)), r.show());
    r = call(dispatcher, "printer_status", {{"target", network(host)}});
    check(("printer_status finds no address for the host " + shown).c_str(), is(r, true, text::no_address(host)),
          r.show());
  }

  // Names that are no printer, whether or not the spooler opens them: never
  // "ready".
  for (const auto& name : printer::testing::names_of_no_printer()) {
    r = call(dispatcher, "printer_status", {{"target", system(name)}});
    check(("printer_status finds no printer named " + Json(name).dump()).c_str(),
          is(r, true, text::printer_not_found(name)), r.show());
  }
  const std::string monitor = ",XcvMonitor Local Port";
  r = call(dispatcher, "print_raw", {{"target", system(monitor)}, {"data", label}});
  check("print_raw to a port monitor starts no job", is(r, false, std::string(text::START_DOC_FAILED)), r.show());

  // A socket error the system has no words for still reads as a sentence.
  const std::string unworded = printer::win::os_error(0x2FFFFFFF);
  check("a socket error without the system's words is an unknown error",
        text::send_failed(unworded) == "Yazıcıya gönderilemedi: unknown error (os error 805306367)", unworded);

  // The page's JSON gives the spooler only UTF-8; the spooler itself still
  // refuses to open a printer after a replacement of what is not.
  Spooler::Opened opened = make_platform_spooler()->open(queue + "\xFF");
  check("a printer name that is not UTF-8 is refused, never replaced",
        !opened.printer && opened.error == printer::win::spooler_error(ERROR_INVALID_PRINTER_NAME), opened.error);

  pool.wait_idle();
  return failures;
}
