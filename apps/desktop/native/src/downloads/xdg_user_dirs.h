#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ulmora::downloads {

// The Downloads folder that a user-dirs.dirs file names (the format that
// xdg-user-dirs writes: XDG_DOWNLOAD_DIR="$HOME/Downloads" or an absolute
// path in double quotes, backslash escaping the next character). The last
// valid line wins (a value that holds U+0000 is not valid); nullopt when
// there is none.
std::optional<std::string> xdg_download_dir(std::string_view user_dirs, std::string_view home);

}  // namespace ulmora::downloads
