#pragma once

// Text at the Windows API, for the Windows backends only: UTF-16 there,
// UTF-8 here (lib/utf16.h says which rule to take when), and the system's
// own wording of an error code.

#include "lib/utf16.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ulmora::win {

inline std::wstring widen(std::string_view utf8) { return utf16::from_utf8<wchar_t>(utf8); }

inline std::optional<std::wstring> widen_exact(std::string_view utf8) { return utf16::from_utf8_exact<wchar_t>(utf8); }

inline std::string narrow(std::wstring_view wide) { return utf16::to_utf8<wchar_t>(wide); }

inline std::optional<std::string> narrow_exact(std::wstring_view wide) { return utf16::to_utf8_exact<wchar_t>(wide); }

// The system's message for an error code, without its trailing line break;
// empty when the system has none.
inline std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer) text = narrow(std::wstring_view(buffer, n));
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// "{message} (os error N)", as the standard library words an error; a code
// the system has no words for reads "unknown error (os error N)", never a
// text that starts with its parenthesis.
inline std::string os_error(DWORD code) {
  std::string message = system_message(code);
  if (message.empty()) message = "unknown error";
  return message + " (os error " + std::to_string(static_cast<unsigned long>(code)) + ")";
}

}  // namespace ulmora::win
