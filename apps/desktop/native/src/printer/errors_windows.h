#pragma once

// The printer's errors in the system's own words, for its Windows backends.

#include "lib/text_windows.h"

#include <string>

namespace ulmora::printer::win {

using ulmora::win::system_message;

// "{message} (0x8007XXXX)": a spooler error as the HRESULT it stands for.
inline std::string spooler_error(DWORD code) {
  char hr[16];
  wsprintfA(hr, "0x%08X", static_cast<unsigned>(HRESULT_FROM_WIN32(code)));
  std::string message = system_message(code);
  if (message.empty()) return hr;
  return message + " (" + hr + ")";
}

// "{message} (os error N)": a socket error as the standard library words it.
using ulmora::win::os_error;

}  // namespace ulmora::printer::win
