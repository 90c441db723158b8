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
  std::string bundle_type;  // "nsis" on Windows
  std::vector<InstallerFormat> formats;

  // Keys tried in a manifest's `platforms`, in order:
  // target-arch-bundle, then target-arch.
  std::vector<std::string> platform_keys() const;
};

// The Windows build: an NSIS installer, or an MSI package.
UpdaterTarget windows_target();
// The Linux build: one executable installer (".run").
UpdaterTarget linux_target();
// The target this program was built for.
UpdaterTarget current_target();

}  // namespace ulmora::updater
