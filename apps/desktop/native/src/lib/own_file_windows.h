#pragma once

// The running program's own file on Windows, for the Windows backends only.

#include <windows.h>

#include <string>

namespace ulmora::win {

// The program's own file, by its full name; empty when the system cannot say.
inline std::wstring own_file() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace ulmora::win
