#pragma once

// windows.h first: the shell API headers depend on it.
#include <windows.h>

#include <shlobj.h>

#include <memory>

#include "plugins/system.h"

namespace ulmora::plugins {

// The two shell calls the opener makes, as the system declares them, so a
// check can put a recording stand-in in their place.
using ShellExecuteCall = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using SelectItemsCall = HRESULT(WINAPI*)(PCIDLIST_ABSOLUTE, UINT, PCUITEMID_CHILD_ARRAY, DWORD);

// Opens addresses with the shell's "open" verb and reveals files in File
// Explorer's window of their folder, selected.
std::unique_ptr<Opener> make_shell_opener(ShellExecuteCall open = &ShellExecuteW,
                                          SelectItemsCall select = &SHOpenFolderAndSelectItems);

}  // namespace ulmora::plugins
