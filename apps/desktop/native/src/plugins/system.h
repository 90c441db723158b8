#pragma once

#include <string>
#include <vector>

namespace ulmora::plugins {

// Hands addresses and files to the desktop. Failures throw CommandError
// with the system's text.
class Opener {
 public:
  virtual ~Opener() = default;
  // Opens the address with the system's default handler.
  virtual void open_url(const std::string& url) = 0;
  // Shows the files, selected, in the file manager's window of their folder.
  virtual void reveal(const std::vector<std::string>& paths) = 0;
};

// The process itself.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Starts the program again in place of this one, with the same
  // arguments. Returns only on failure (throws CommandError).
  virtual void restart() = 0;
  // Ends the program at once with the status, without any clean-up.
  virtual void exit(int status) = 0;
};

// The desktop's opener: the freedesktop file manager interface on the
// session bus (or on `bus_address`) for revealing, xdg-open for the rest.
Opener& system_opener();
ProcessControl& system_process();

}  // namespace ulmora::plugins

#include <memory>

namespace ulmora::plugins {

// An opener that reveals through the bus at `bus_address` (empty: the
// session bus).
std::unique_ptr<Opener> make_desktop_opener(std::string bus_address = {});

}  // namespace ulmora::plugins
