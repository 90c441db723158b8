#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ulmora::downloads {

// Where the user's downloads go, as the system names it at the time of the
// call; nullopt when it names none.
class DownloadsFolder {
 public:
  virtual ~DownloadsFolder() = default;
  virtual std::optional<std::string> locate() = 0;
};

// The XDG Downloads folder on Linux, the known folder on Windows.
std::unique_ptr<DownloadsFolder> system_downloads_folder();

// A name the command may write: a plain file name that stays inside the
// folder on every platform.
bool name_allowed(std::string_view name);

// The n-th candidate for `name`: the name itself for n = 1, else
// stem + " (" + n + ")" + extension, the extension being the part from the
// last "." on.
std::string numbered_name(std::string_view name, std::uint32_t n);

// Writes `data` into the folder under `name`, or under the first numbered
// name that is free, and answers the full path. Throws CommandError with
// "bad_name", "unknown path" or the system's error text.
std::string save_download(DownloadsFolder& folder, std::string_view name, std::span<const std::uint8_t> data);

// Platform part: creates `name` inside the folder only when nothing of that
// name exists there (a dangling link included) and writes `data` into it.
// Answers the full path, or nullopt when the name is taken. Throws
// CommandError with the system's error text; a file it created but could not
// finish is removed again.
class FolderWriter {
 public:
  virtual ~FolderWriter() = default;
  virtual std::optional<std::string> create_new(const std::string& name, std::span<const std::uint8_t> data) = 0;
};
std::unique_ptr<FolderWriter> open_folder(const std::string& folder);

}  // namespace ulmora::downloads
