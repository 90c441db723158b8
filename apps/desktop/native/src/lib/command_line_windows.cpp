// windows.h first: the shell API header depends on it.
#include <windows.h>

#include <shellapi.h>

#include "lib/command_line.h"
#include "lib/text_windows.h"

namespace ulmora {

std::vector<std::string> own_command_line() {
  // The system splits the line by the same rules the C runtime uses for
  // argv, so a restart or an installer's "start again" that joins these
  // back with those rules passes each one on unchanged.
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; argv != nullptr && i < count; ++i) args.push_back(win::narrow(argv[i]));
  if (argv != nullptr) LocalFree(argv);
  return args;
}

}  // namespace ulmora
