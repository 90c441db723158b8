// Installed as ulmora.exe by the old version's installer in the update suite
// (scripts/suites/62-windows-installer.sh): does what the program does when
// the clerk agrees to an update, hands the new version's installer (the file
// ULMORA_UPDATE_INSTALLER names) to the system with the program's own
// arguments and the restart asked for, and ends at once with status 0.
// Prints "not ok <why>" and ends with 1 when the hand-over fails.

#include <windows.h>

#include <filesystem>
#include <iostream>

#include "lib/errors.h"
#include "lib/win_text.h"
#include "updater/installer.h"

using namespace ulmora;
namespace fs = std::filesystem;

int main() {
  wchar_t source[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ULMORA_UPDATE_INSTALLER", source, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    std::cout << "not ok ULMORA_UPDATE_INSTALLER names no installer" << std::endl;
    return 1;
  }
  try {
    updater::InstallerSystem& system = updater::system_installer();
    fs::path installer = system.make_private_dir() / "installer.exe";
    fs::copy_file(fs::path(std::wstring(source, n)), installer);
    system.launch(updater::installer_command(updater::InstallerKind::nsis, win::narrow(installer.wstring()), true,
                                             system.program_arguments(), system.msiexec_path()));
  } catch (const std::exception& e) {
    std::cout << "not ok the hand-over failed: " << e.what() << std::endl;
    return 1;
  }
  // As the updater does once the system took the installer.
  ExitProcess(0);
}
