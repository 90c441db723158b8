/*
 * Finds the Downloads folder in the text of a user-dirs.dirs file. xdg_download_dir splits the
 * text at newlines and hands each line to parse_line, keeping the path from the last line that
 * parses. parse_line accepts only an XDG_DOWNLOAD_DIR assignment with a double-quoted value, and
 * resolves a leading $HOME against the home it is given.
 */
#include "downloads/xdg_user_dirs.h"

namespace ulmora::downloads {

namespace {

std::optional<std::string> parse_line(std::string_view line, std::string_view home) {
  auto skip_blanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skip_blanks();
  static constexpr std::string_view kName = "XDG_DOWNLOAD_DIR";
  if (line.substr(0, kName.size()) != kName) return std::nullopt;
  line.remove_prefix(kName.size());
  skip_blanks();
  if (line.empty() || line.front() != '=') return std::nullopt;
  line.remove_prefix(1);
  skip_blanks();
  if (line.empty() || line.front() != '"') return std::nullopt;
  line.remove_prefix(1);

  std::string value;
  bool closed = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // A backslash takes the next character literally, so \" stays in the value without closing it;
    // a backslash that is the line's last character falls through to the else branch and is kept
    // as itself.
    if (c == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return std::nullopt;
  // The folder is opened by a C string: "/a\0/b" would be /a, while the
  // answer named the whole path. Such a value names no folder.
  if (value.find('\0') != std::string::npos) return std::nullopt;

  std::string path;
  static constexpr std::string_view kHome = "$HOME";
  // $HOME counts only as a whole first component: "$HOME/Downloads" with home "/home/u" gives
  // "/home/u/Downloads", while "$HOMEX" matches neither branch and is rejected.
  if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty()) return std::nullopt;
    path = std::string(home) + value.substr(kHome.size());
  } else if (!value.empty() && value.front() == '/') {
    path = value;
  } else {
    return std::nullopt;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// Trailing slashes come off home first, so home "/home/u/" and value "$HOME/Downloads" give
// "/home/u/Downloads" with no double slash.
std::optional<std::string> xdg_download_dir(std::string_view user_dirs, std::string_view home) {
  while (!home.empty() && home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  std::optional<std::string> found;
  while (!user_dirs.empty()) {
    std::size_t end = user_dirs.find('\n');
    std::string_view line = user_dirs.substr(0, end);
    // A last line with no newline is still read: with no '\n' the whole rest is taken as the line
    // and the loop ends.
    user_dirs.remove_prefix(end == std::string_view::npos ? user_dirs.size() : end + 1);
    // A later valid line replaces an earlier answer, while an invalid or unrelated line leaves it
    // as it was.
    if (auto path = parse_line(line, home)) found = std::move(path);
  }
  return found;
}

}  // namespace ulmora::downloads
