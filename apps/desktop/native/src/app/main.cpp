#include "app/startup.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "lib/command_line.h"
#endif

#ifdef ULMORA_TEST_BUILD
#include <fstream>
#include <sstream>
#endif

namespace {

// What the program takes from its arguments (the program's own name first).
ulmora::StartOptions start_options(const std::vector<std::string>& args) {
  ulmora::StartOptions options;
#ifdef ULMORA_TEST_BUILD
  // Test builds only: the page's console on the standard output, the web
  // inspector, a script run in the page after every load, the bridge's
  // arrival times for the benchmark, a context that fails to build, and a
  // blank page in place of the front-end (the start-up benchmark's floor).
  options.hooks.console_to_stdout = true;
  options.hooks.developer_extras = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.starts_with("--test-script=")) {
      const std::string file = arg.substr(14);
      std::ifstream in(file, std::ios::binary);
      if (!in) ulmora::fatal("cannot read " + file);
      std::ostringstream text;
      text << in.rdbuf();
      options.hooks.page_script = text.str();
    } else if (arg == "--test-bridge-trace") {
      options.hooks.bridge_trace = true;
    } else if (arg == "--test-fail-context") {
      options.fail_context = true;
    } else if (arg == "--test-blank-page") {
      options.blank_page = true;
    }
  }
#else
  // The shipped program takes nothing from its command line.
  (void)args;
#endif
  return options;
}

}  // namespace

#ifdef _WIN32
// A windowed program: no console is opened for it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { ulmora::run(start_options(ulmora::own_command_line())); }
#else
int main(int argc, char** argv) { ulmora::run(start_options(std::vector<std::string>(argv, argv + argc))); }
#endif
