#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ulmora::updater {

// How a downloaded installer is started.
enum class InstallerKind {
  nsis,   // a Windows NSIS installer (.exe)
  msi,    // a Windows Installer package, run by msiexec
  posix,  // an executable (ELF or a script with "#!") on Linux
};

struct InstallerFormat {
  InstallerKind kind;
  std::string extension;            // ".exe": the fixed file name's ending and what a ZIP entry must end in
  std::vector<std::string> magics;  // a package that is itself an installer starts with one of these
};

// What identifies this build to the download host, and which installers it
// can run.
struct UpdaterTarget {
  std::string target;       // "windows", "linux"
  std::string arch;         // "x86_64"
  std::string bundle_type;  // "nsis" on Windows; empty for a program that carries no installer-kind mark
  std::vector<InstallerFormat> formats;

  // Keys tried in a manifest's `platforms`, in order:
  // target-arch-bundle (when the bundle type is known), then target-arch.
  std::vector<std::string> platform_keys() const;
};

// The Windows build: an NSIS installer, or an MSI package.
UpdaterTarget windows_target(std::string bundle_type = "nsis");
// The Linux build: one executable installer (".run").
UpdaterTarget linux_target();
// The target this program was built for. On Windows its bundle type is the
// installer-kind mark the packaging wrote into the program's resources.
UpdaterTarget current_target();

#ifdef _WIN32
// The installer-kind mark in the resources of `module` (an HMODULE; null for
// the program's own executable), or empty when it carries none.
std::string installer_kind_mark(void* module = nullptr);
#endif

}  // namespace ulmora::updater
