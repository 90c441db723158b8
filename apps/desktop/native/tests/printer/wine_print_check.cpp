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
  auto answer = std::make_shared<testing::Answer>();
  Invocation inv;
  inv.command = command;
  inv.args = std::move(args);
  inv.responder = testing::keeping_responder(answer);
  dispatcher.dispatch(std::move(inv));
  if (!answer->wait_for(std::chrono::seconds(60))) return Result{false, "no answer"};
  testing::Outcome got = answer->outcome();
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

  r = call(dispatcher, "printer_status", {{"target", system("Yok Böyle Yazıcı")}});
  check("printer_status of an unknown printer", is(r, true, "Yazıcı bulunamadı: Yok Böyle Yazıcı"), r.show());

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

  // The page's JSON gives the spooler only UTF-8; the spooler itself still
  // refuses to open a printer after a replacement of what is not.
  Spooler::Opened opened = make_platform_spooler()->open(queue + "\xFF");
  check("a printer name that is not UTF-8 is refused, never replaced",
        !opened.printer && opened.error == printer::win::spooler_error(ERROR_INVALID_PRINTER_NAME), opened.error);

  pool.wait_idle();
  return failures;
}
