// Cross-built with mingw-w64 and run under wine: the process plug-in's
// Windows half and the program's own command line, for real. The check
// starts itself as a probe with arguments that need quoting; the probe
// restarts, and the restarted probe writes down the arguments it got.

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/command_line.h"
#include "lib/errors.h"
#include "lib/text_windows.h"
#include "plugins/system.h"
#include "support/check_report.h"
#include "support/patience.h"

using namespace ulmora;
using ulmora::testing::check;

namespace {

std::string read_all(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void append(const std::string& file, const std::string& line) {
  std::ofstream(win::widen(file).c_str(), std::ios::binary | std::ios::app) << line << "\n";
}

// The arguments after the program's own name, each in brackets.
std::string shown_arguments() {
  std::vector<std::string> args = own_command_line();
  std::string out;
  for (std::size_t i = 1; i < args.size(); ++i) out += "[" + args[i] + "]";
  return out;
}

int probe(const std::string& record) {
  std::vector<std::string> args = own_command_line();
  if (args.size() > 1 && args[1] == "exit") {
    std::atexit([] { append(std::getenv("ULMORA_PROBE_RECORD"), "clean-up ran"); });
    append(record, "exiting");
    plugins::system_process().exit(7);
    return 1;
  }
  if (std::getenv("ULMORA_PROBE_RESTARTED") == nullptr) {
    SetEnvironmentVariableW(L"ULMORA_PROBE_RESTARTED", L"1");
    _wputenv(L"ULMORA_PROBE_RESTARTED=1");
    append(record, "first " + shown_arguments());
    try {
      plugins::system_process().restart();
    } catch (const CommandError& e) {
      append(record, std::string("failed: ") + e.what());
    }
    return 2;
  }
  append(record, "again " + shown_arguments());
  return 0;
}

// Starts this program as a probe with the command line's arguments and
// returns its exit status.
DWORD run_probe(const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return 0xFFFF;
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return status;
}

}  // namespace

int main() {
  if (const char* record = std::getenv("ULMORA_PROBE_RECORD")) return probe(record);

  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring record = std::wstring(temp) + L"ulmora-process-check.txt";
  DeleteFileW(record.c_str());
  SetEnvironmentVariableW(L"ULMORA_PROBE_RECORD", record.c_str());

  {
    // Quoting rules of the command line: blanks, an embedded quote, a
    // trailing backslash, an empty argument and text beyond ASCII.
    DWORD status = run_probe(L"a \"b c\" \"d\\\"e\" \"f\\\\\" \"\" \u015Fube /ARGS");
    const std::string args =
        "[a][b c][d\"e][f\\][][\xC5\x9F"
        "ube][/ARGS]";
    const std::string first = "first " + args + "\n";
    const std::string expected = first + "again " + args + "\n";
    std::string seen;
    // The restarted program runs on its own; wait until it has written.
    ulmora::testing::eventually([&] {
      seen = read_all(record);
      return seen.size() >= expected.size() || seen.find("failed") != std::string::npos;
    });
    check("command line: the program's own arguments, each as given", seen.starts_with(first), seen);
    check("restart: the program ends with status 0 and starts again with the same arguments",
          status == 0 && seen == expected, "status " + std::to_string(status) + ", record: " + seen);
  }
  {
    DeleteFileW(record.c_str());
    DWORD status = run_probe(L"exit");
    std::string seen = read_all(record);
    check("exit: ends at once with the status and runs no clean-up", status == 7 && seen == "exiting\n",
          "status " + std::to_string(status) + ", record: " + seen);
  }
  return ulmora::testing::check_failures();
}
