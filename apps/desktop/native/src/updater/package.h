#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/target.h"

namespace ulmora::updater {

// The installer found in a verified package: its format and its bytes.
struct InstallerPayload {
  const InstallerFormat* format = nullptr;
  std::string bytes;
};

// A ZIP archive is recognised by its signature, as any archive reader does.
bool is_zip(std::string_view data);

// Finds the installer in a verified package: the package itself when it is
// one of the target's installer formats, or else, for a ZIP archive, the
// first file whose name ends in one of the formats' extensions (only that
// one entry is read, at most `max_bytes` of it). Throws CommandError with
// the text the page receives.
InstallerPayload find_installer(std::string_view package, const UpdaterTarget& target, std::uint64_t max_bytes);

}  // namespace ulmora::updater
