// windows.h first: the shell API header depends on it.
#include <windows.h>

#include <shellapi.h>

#include <random>
#include <system_error>

#include "lib/command_line.h"
#include "lib/errors.h"
#include "lib/text_windows.h"
#include "updater/installer.h"
#include "updater/installer_windows.h"

namespace ulmora::updater {

// Covers the failure codes that ShellExecuteW documents; any other value is shown as a number.
std::string shell_execute_error_text(INT_PTR code) {
  switch (code) {
    case 0:
      return "the system is out of memory or resources";
    case ERROR_FILE_NOT_FOUND:
      return "the specified file was not found";
    case ERROR_PATH_NOT_FOUND:
      return "the specified path was not found";
    case ERROR_BAD_FORMAT:
      return "the .exe file is invalid";
    case SE_ERR_ACCESSDENIED:
      return "the operating system denied access to the specified file";
    case SE_ERR_ASSOCINCOMPLETE:
      return "the file name association is incomplete or invalid";
    case SE_ERR_DDEBUSY:
      return "the DDE transaction could not be completed because other DDE transactions were being processed";
    case SE_ERR_DDEFAIL:
      return "the DDE transaction failed";
    case SE_ERR_DDETIMEOUT:
      return "the DDE transaction could not be completed because the request timed out";
    case SE_ERR_DLLNOTFOUND:
      return "the specified DLL was not found";
    case SE_ERR_NOASSOC:
      return "there is no application associated with the given file name extension";
    case SE_ERR_OOM:
      return "there was not enough memory to complete the operation";
    case SE_ERR_SHARE:
      return "a sharing violation occurred";
    default:
      return "ShellExecuteW failed with code " + std::to_string(static_cast<long long>(code));
  }
}

namespace {

class WindowsInstaller final : public InstallerSystem {
 public:
  std::filesystem::path make_private_dir() override {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns the length without the terminator when the path fits, and the size it
    // needs when it does not. So n above MAX_PATH means temp was too small.
    if (n == 0 || n > MAX_PATH) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    std::random_device random;
    // Each attempt draws a new name. After 16 names that all exist, the folder is reported as
    // already existing.
    for (int attempt = 0; attempt < 16; ++attempt) {
      wchar_t name[32];
      // Two 32-bit draws give 16 hex digits after the 14-character prefix, 30 characters that fit
      // in name with the terminator. temp already ends with a backslash, so no separator is added.
      swprintf(name, 32, L"ulmora-update-%08x%08x", random(), random());
      std::wstring dir = std::wstring(temp) + name;
      // The user's temporary folder is the user's own; a folder made in it
      // inherits that access. An existing name is never reused.
      if (CreateDirectoryW(dir.c_str(), nullptr)) return std::filesystem::path(dir);
      if (GetLastError() != ERROR_ALREADY_EXISTS) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
      }
    }
    throw std::system_error(ERROR_ALREADY_EXISTS, std::system_category());
  }

  std::vector<std::string> program_arguments() override {
    // The first element is the program itself and is dropped.
    std::vector<std::string> args = own_command_line();
    if (!args.empty()) args.erase(args.begin());
    return args;
  }

  std::string msiexec_path() override {
    wchar_t windows[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH + 1);
    // When the folder cannot be read, the bare name is returned, leaving the search for it to the
    // system.
    if (n == 0 || n > MAX_PATH) return "msiexec.exe";
    return win::narrow(std::wstring(windows) + L"\\System32\\msiexec.exe");
  }

  void launch(const InstallCommand& command) override {
    std::wstring file = win::widen(command.program);
    std::wstring parameters = win::widen(command.parameters);
    // Only the joined parameters string is passed, so its quoting from installer_command is what
    // the installer sees; args is not used here.
    HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOW);
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    // ShellExecuteW reports failure with a value of 32 or below, which shell_execute_error_text
    // turns into words.
    if (code <= 32) throw CommandError(shell_execute_error_text(code));
  }
};

}  // namespace

InstallerSystem& system_installer() {
  // Built on the first call; the language makes that initialization thread-safe.
  static WindowsInstaller installer;
  return installer;
}

}  // namespace ulmora::updater
