#include "app/startup.h"

#ifdef ULMORA_TEST_BUILD
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#endif

int main(int argc, char** argv) {
  ulmora::StartOptions options;
#ifdef ULMORA_TEST_BUILD
  // Test builds only: the page's console on the standard output, the web
  // inspector, a script run in the page after every load, the bridge's
  // arrival times for the benchmark, a context that fails to build, and a
  // blank page in place of the front-end (the start-up benchmark's floor).
  options.hooks.console_to_stdout = true;
  options.hooks.developer_extras = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--test-script=", 14) == 0) {
      std::ifstream in(argv[i] + 14, std::ios::binary);
      if (!in) ulmora::fatal(std::string("cannot read ") + (argv[i] + 14));
      std::ostringstream text;
      text << in.rdbuf();
      options.hooks.page_script = text.str();
    } else if (std::strcmp(argv[i], "--test-bridge-trace") == 0) {
      options.hooks.bridge_trace = true;
    } else if (std::strcmp(argv[i], "--test-fail-context") == 0) {
      options.fail_context = true;
    } else if (std::strcmp(argv[i], "--test-blank-page") == 0) {
      options.blank_page = true;
    }
  }
#else
  // The shipped program takes nothing from its command line.
  (void)argc;
  (void)argv;
#endif
  ulmora::run(options);
}
