#include "app/computer_name.h"
#include "lib/text_windows.h"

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
  auto utf8 = win::narrow_exact(std::wstring_view(wide.data(), length));
  if (!utf8) return {};
  return computer_name_from(*utf8, std::nullopt);
}

}  // namespace ulmora
