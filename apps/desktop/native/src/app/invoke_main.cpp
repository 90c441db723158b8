// ulmora-invoke <command> '<json arguments>'
//
// Test tool: runs one native command the way the page would call it and
// prints one JSON line, {"ok":<answer>} or {"err":"<rejection text>"}. It
// exits 0 either way; only a wrong command line is an error. Channel messages
// a command sends are printed to the error output as they come.

#include "app/host.h"
#include "lib/command_line.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main() {
  // The system's own record of the arguments: in UTF-8 on every platform,
  // where Windows hands main() its arguments in the local code page.
  std::vector<std::string> argv = ulmora::own_command_line();
  const std::size_t argc = argv.size();
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: ulmora-invoke <command> ['<json arguments>']\n";
    return 2;
  }
  ulmora::Host host;
  auto on_channel = [](const std::string& id, std::uint64_t index, ulmora::Json message) {
    std::cerr << ulmora::Json{{"channel", id}, {"index", index}, {"message", message}}.dump(
                     -1, ' ', false, ulmora::Json::error_handler_t::replace)
              << "\n";
  };
  ulmora::Outcome outcome = host.invoke(argv[1], argc == 3 ? argv[2] : std::string("{}"), nullptr, on_channel);
  ulmora::Json line = ulmora::Json::object();
  line[outcome.ok ? "ok" : "err"] = std::move(outcome.value);
  std::cout << line.dump(-1, ' ', false, ulmora::Json::error_handler_t::replace) << std::endl;
  // Worker threads of a command that answered early may still be running
  // (a printer that does not respond); the answer is out, so do not wait.
  std::fflush(nullptr);
  std::_Exit(0);
}
