/*
 * Builds the identity this program sends to the download host and the installer formats it can
 * run, for the Windows and Linux builds. The architecture is fixed when the program is compiled.
 */
#include "updater/target.h"

#include <utility>

namespace ulmora::updater {
namespace {

std::string build_arch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
  return "i686";
#else
  return "unknown";
#endif
}

}  // namespace

std::vector<std::string> UpdaterTarget::platform_keys() const {
  // Without a known bundle type there is no kind-specific key to look for;
  // "windows-x86_64-" would match nothing a download host offers.
  if (bundle_type.empty()) return {target + "-" + arch};
  // Example: windows, x86_64 and nsis give "windows-x86_64-nsis" and then "windows-x86_64", and
  // choose_platform tries them in that order.
  return {target + "-" + arch + "-" + bundle_type, target + "-" + arch};
}

UpdaterTarget windows_target(std::string bundle_type) {
  return UpdaterTarget{"windows",
                       build_arch(),
                       std::move(bundle_type),
                       {{InstallerKind::nsis, ".exe", {"MZ"}},
                        {InstallerKind::msi, ".msi", {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)}}}};
}

UpdaterTarget linux_target() {
  return UpdaterTarget{"linux",
                       build_arch(),
                       "run",
                       {{InstallerKind::posix,
                         ".run",
                         {"\x7F"
                          "ELF",
                          "#!"}}}};
}

}  // namespace ulmora::updater
