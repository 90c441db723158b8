#include "updater/target.h"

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
  return {target + "-" + arch + "-" + bundle_type, target + "-" + arch};
}

UpdaterTarget windows_target() {
  return UpdaterTarget{"windows",
                       build_arch(),
                       "nsis",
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

UpdaterTarget current_target() {
#ifdef _WIN32
  return windows_target();
#else
  return linux_target();
#endif
}

}  // namespace ulmora::updater
