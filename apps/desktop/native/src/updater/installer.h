#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "updater/target.h"

// Kept free of the other updater sources' libraries: this header and
// installer.cpp are also built for Windows with the cross compiler.

namespace ulmora::updater {

// What is handed to the system: the program to start and its parameters,
// both as a list and as one command line (arguments joined by blanks, quoted
// where Windows' rules need it).
struct InstallCommand {
  std::string program;
  std::vector<std::string> args;
  std::string parameters;
};

// The installer's command line for the kind of installer at `path`.
// NSIS (and the Linux executable, which takes the same contract):
// "/P" "/UPDATE", then with `restart` "/R" "/ARGS" and the program's own
// arguments: for NSIS their Windows command line as one token of
// encode_installer_args (none when there are none), which the installer
// decodes; throws CommandError when that is longer than the installer can
// read. MSI: `msiexec` "/i" path "/passive" "/promptrestart", then with
// `restart` "AUTOLAUNCHAPP=True" and LAUNCHAPPARGS holding the arguments.
InstallCommand installer_command(InstallerKind kind, const std::string& path, bool restart,
                                 const std::vector<std::string>& program_args, const std::string& msiexec);

// The longest command line an NSIS installer reads, and starts a program
// with, in UTF-16 units; and the longest installation folder it is given.
inline constexpr std::size_t kNsisLineLimit = 1023;
inline constexpr std::size_t kMaxInstallPath = 260;

// A command line written with none of the characters that the NSIS engine
// reads options by: every byte up to the blank, DEL, the double quote, the
// slash and the tilde becomes "~" and two upper-case hexadecimal digits; the
// rest, UTF-8 included, stays as it is.
std::string encode_installer_args(std::string_view command_line);

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::string quote_windows_arg(std::string_view arg);

// The operating system's side of an installation.
class InstallerSystem {
 public:
  virtual ~InstallerSystem() = default;
  // A new folder that only this user may read and write.
  virtual std::filesystem::path make_private_dir() = 0;
  // The program's own command-line arguments, without the program itself.
  virtual std::vector<std::string> program_arguments() = 0;
  // The system's msiexec (Windows only; empty elsewhere).
  virtual std::string msiexec_path() = 0;
  // Starts the installer, detached from this process. Returns once the
  // system has accepted it; throws CommandError with the system's reason.
  virtual void launch(const InstallCommand& command) = 0;
};

// The real system of the build (installer_linux.cpp / installer_windows.cpp).
InstallerSystem& system_installer();

}  // namespace ulmora::updater
