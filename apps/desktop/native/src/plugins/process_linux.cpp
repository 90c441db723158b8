#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/command_line.h"
#include "lib/errors.h"
#include "plugins/system.h"

namespace ulmora::plugins {
namespace {

// The program's file as it was when the program started. /proc/self/exe
// keeps pointing at the old file once an update has replaced it, and a
// restart must start the new one.
const std::string started_from = [] {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}();

class LinuxProcess final : public ProcessControl {
 public:
  void restart() override {
    std::vector<std::string> args = own_command_line();
    if (args.empty()) args.push_back(started_from);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    if (!started_from.empty() && access(started_from.c_str(), X_OK) == 0) execv(started_from.c_str(), argv.data());
    execv("/proc/self/exe", argv.data());
    throw CommandError(std::string("failed to restart the program: ") + std::strerror(errno));
  }

  void exit(int status) override {
    std::fflush(nullptr);
    _exit(status);
  }
};

}  // namespace

ProcessControl& system_process() {
  static LinuxProcess process;
  return process;
}

}  // namespace ulmora::plugins
