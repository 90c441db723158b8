#include "downloads/downloads.h"

#include "lib/errors.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace ulmora::downloads {

namespace {

// Names Windows maps to devices whatever folder they are in: "NUL.xlsx" would
// write nowhere and "COM1" to a serial port.
bool is_device_name(std::string_view name) {
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (char c : base) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
  if (upper.size() >= 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
    std::string_view digit = std::string_view(upper).substr(3);
    return digit == "0" || digit == "1" || digit == "2" || digit == "3" || digit == "4" || digit == "5" ||
           digit == "6" || digit == "7" || digit == "8" || digit == "9" || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
  }
  return false;
}

// Characters that change how a name reads without being seen, UTF-8 encoded:
// the C1 controls (U+0080 to U+009F, NEL among them) and the bidirectional
// formatting characters, with which "rapor" U+202E "xslx.exe" shows as
// "raporexe.xlsx" and hides what the file really is.
bool has_invisible_control(std::string_view name) {
  static constexpr std::string_view bidi[] = {
      "\xD8\x9C",                                                                      // U+061C
      "\xE2\x80\x8E", "\xE2\x80\x8F",                                                  // U+200E, U+200F
      "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",  // U+202A..U+202E
      "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9",                  // U+2066..U+2069
  };
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '\xC2' && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return std::any_of(std::begin(bidi), std::end(bidi),
                     [&](std::string_view mark) { return name.find(mark) != std::string_view::npos; });
}

}  // namespace

bool name_allowed(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (unsigned char c : name) {
    // Separators would leave the folder; ":" names a drive or a stream on
    // Windows; control characters (NUL among them) cut or garble the name.
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    // What Windows refuses in a name is refused everywhere, so that an export
    // gets the same answer on every platform.
    if (c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
  }
  if (has_invisible_control(name)) return false;
  // Windows drops trailing dots and spaces, so the file written would not be
  // the one whose path is answered.
  if (name.back() == '.' || name.back() == ' ') return false;
  return !is_device_name(name);
}

std::string numbered_name(std::string_view name, std::uint32_t n) {
  if (n <= 1) return std::string(name);
  std::size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(ext);
}

std::string save_download(DownloadsFolder& folder, std::string_view name, std::span<const std::uint8_t> data) {
  if (!name_allowed(name)) throw CommandError("bad_name");
  auto path = folder.locate();
  if (!path) throw CommandError("unknown path");
  auto writer = open_folder(*path);
  // Creating exclusively is the free test itself: a name that is taken,
  // whether by a file, a folder or a link, moves on to the next number, and
  // nothing that appears meanwhile is ever overwritten.
  for (std::uint32_t n = 1;; ++n) {
    if (auto written = writer->create_new(numbered_name(name, n), data)) return *written;
    if (n == std::numeric_limits<std::uint32_t>::max()) throw CommandError("no free name for " + std::string(name));
  }
}

}  // namespace ulmora::downloads
