#pragma once

// UTF-8 <-> UTF-16 and the system's own error wording, for the Windows
// backends only.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ulmora::printer::win {

inline std::wstring widen(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// Nothing when the text is not valid UTF-16 (an unpaired surrogate).
inline std::optional<std::string> narrow(const wchar_t* s) {
  if (s == nullptr || *s == L'\0') return std::string();
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminator
  return out;
}

// The system's message for an error code, without its trailing line break;
// empty when the system has none.
inline std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer) text = narrow(buffer).value_or("");
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// "{message} (0x8007XXXX)": a spooler error as the HRESULT it stands for.
inline std::string spooler_error(DWORD code) {
  char hr[16];
  wsprintfA(hr, "0x%08X", static_cast<unsigned>(HRESULT_FROM_WIN32(code)));
  std::string message = system_message(code);
  if (message.empty()) return hr;
  return message + " (" + hr + ")";
}

// "{message} (os error N)": a socket error as the standard library words it.
inline std::string os_error(DWORD code) {
  return system_message(code) + " (os error " + std::to_string(static_cast<unsigned long>(code)) + ")";
}

}  // namespace ulmora::printer::win
