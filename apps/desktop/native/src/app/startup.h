#pragma once

#include "shell/window_shell.h"

#include <string>

namespace ulmora {

struct StartOptions {
  shell::TestHooks hooks;
  bool fail_context = false;  // test builds: make building the context fail
  // Test builds: answer every page of the origin with one line of text and
  // nothing to load or run, served through the same scheme with the same
  // headers, so the start-up benchmark can tell the engine's share of the
  // first paint from the front-end's.
  bool blank_page = false;
};

// Writes `text` as one line to the error output and ends the process with
// status 101. No dialog: the program is a windowed one.
[[noreturn]] void fatal(const std::string& text);

// Starts the program: the dispatcher with every native command, the
// application context built on its own thread with an 8 MiB stack, then the
// window shell's event loop on this thread. Ends the process with the loop's
// exit code; never returns.
[[noreturn]] void run(const StartOptions& options);

}  // namespace ulmora
