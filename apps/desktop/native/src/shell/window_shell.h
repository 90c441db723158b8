#pragma once

#include "assets/serve.h"
#include "config/app_config.h"
#include "lib/dispatcher.h"
#include "lib/shell_control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ulmora::shell {

// The shell could not be built (no display, toolkit failure): the program
// stops with "error while running Ulmora: " and this text.
class ShellError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The window or its web view could not be created once the event loop
// started: the program stops with "Failed to setup app: " and this text.
class SetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// What the shell needs from the rest of the program.
struct ShellInput {
  const AppConfig* config = nullptr;
  const WindowConfig* window = nullptr;  // the window to open ("main")
  std::optional<WindowIcon> icon;
  Dispatcher* dispatcher = nullptr;
  std::function<assets::Response(std::string_view uri)> serve;
};

// Switches of test builds only; the shipped program never sets them.
struct TestHooks {
  std::string page_script;  // run in the page at the end of every load
  bool console_to_stdout = false;
  bool developer_extras = false;
  // Record when each bridge message arrives and print the gaps between them
  // at exit (the benchmark's round trip of back-to-back calls).
  bool bridge_trace = false;
};

// The address of the window's first page. Throws SetupError when the
// embedded files do not hold it.
inline std::string start_address(const ShellInput& input) {
  const std::string path = "/" + std::string(input.window->url);
  const std::string address = std::string(kAppOrigin) + path;
  if (input.serve(address).served_path != path) {
    throw SetupError("the window's page " + std::string(input.window->url) +
                     " is not among the embedded front-end files");
  }
  return address;
}

// One native window with one web view on the program's own origin. Each
// platform's backend lives behind this interface (GTK with WebKitGTK in
// window_shell_linux.cpp, Win32 with WebView2 in window_shell_windows.cpp and
// its siblings); what a page's life decides is the page session's
// (page_session.h), so the windows hold only their toolkit's calls and the
// rest of the program knows neither.
class WindowShell : public ShellControl {
 public:
  // Creates the window and runs the event loop on the calling (main) thread
  // until the window is closed or exit() is asked for; returns the exit
  // code. Throws SetupError when the window cannot be created.
  virtual int run() = 0;
};

// Builds the platform's window shell. Throws ShellError.
std::unique_ptr<WindowShell> make_window_shell(ShellInput input, TestHooks hooks = {});

}  // namespace ulmora::shell
