#include "app/computer_name.h"

#include <windows.h>

#include <vector>

namespace ulmora {

std::string computer_name() {
  DWORD needed = GetEnvironmentVariableW(L"COMPUTERNAME", nullptr, 0);
  if (needed == 0) return computer_name_from(std::nullopt, std::nullopt);
  std::vector<wchar_t> wide(needed);
  DWORD length = GetEnvironmentVariableW(L"COMPUTERNAME", wide.data(), needed);
  if (length == 0 || length >= needed) return computer_name_from(std::nullopt, std::nullopt);
  // An unpaired surrogate is not Unicode: the conversion refuses it and the
  // name reads as "".
  int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(length), nullptr, 0,
                                  nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(length), utf8.data(), bytes, nullptr,
                      nullptr);
  return computer_name_from(utf8, std::nullopt);
}

}  // namespace ulmora
