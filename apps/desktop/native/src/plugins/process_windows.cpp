#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/errors.h"
#include "lib/own_file_windows.h"
#include "lib/text_windows.h"
#include "plugins/system.h"

namespace ulmora::plugins {
namespace {

class WindowsProcess final : public ProcessControl {
 public:
  void restart() override {
    std::wstring file = win::own_file();
    if (file.empty()) throw CommandError("failed to restart the program: " + win::system_message(GetLastError()));
    // The command line exactly as this process got it, so every argument
    // reaches the new one unchanged; the program's own file named apart, so
    // a working folder that changed since does not matter.
    std::wstring line = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
      throw CommandError("failed to restart the program: " + win::system_message(GetLastError()));
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    exit(0);
  }

  void exit(int status) override {
    std::fflush(nullptr);
    // Ends every thread at once, with no clean-up of the program's own and
    // no library's detach code.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    std::_Exit(status);
  }
};

}  // namespace

ProcessControl& system_process() {
  static WindowsProcess process;
  return process;
}

}  // namespace ulmora::plugins
