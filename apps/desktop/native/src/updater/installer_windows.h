#pragma once

#include <windows.h>

#include <string>

namespace ulmora::updater {

// ShellExecuteW's answer of 32 or below, in words.
std::string shell_execute_error_text(INT_PTR code);

}  // namespace ulmora::updater
