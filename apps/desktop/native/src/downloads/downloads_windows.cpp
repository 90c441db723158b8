// The known folder Downloads, and exclusive creation with CreateFileW.
#include "downloads/downloads.h"
#include "lib/errors.h"
#include "lib/text_windows.h"

// windows.h first: the other headers depend on its definitions.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace ulmora::downloads {

namespace {

[[noreturn]] void fail(DWORD code) { throw CommandError(win::os_error(code)); }

class KnownDownloadsFolder final : public DownloadsFolder {
 public:
  std::optional<std::string> locate() override {
    PWSTR path = nullptr;
    HRESULT hr = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::string> out;
    // A folder whose name is not Unicode cannot be named in the answer, nor
    // reached again through a name with a character replaced.
    if (SUCCEEDED(hr) && path) out = win::narrow_exact(path);
    CoTaskMemFree(path);
    return out;
  }
};

class WindowsFolderWriter final : public FolderWriter {
 public:
  explicit WindowsFolderWriter(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty() && folder_.back() != '\\' && folder_.back() != '/') folder_ += '\\';
  }

  std::optional<std::string> create_new(const std::string& name, std::span<const std::uint8_t> data) override {
    std::string path = folder_ + name;
    // Both parts are text already: the folder as the exact rule read it, the
    // name from the page's JSON.
    std::wstring wpath = win::widen(path);
    // CREATE_NEW fails on any existing name; with FILE_FLAG_OPEN_REPARSE_POINT
    // a link is never followed.
    HANDLE file = CreateFileW(wpath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return std::nullopt;
      // A folder of that name answers "access denied".
      if (code == ERROR_ACCESS_DENIED && GetFileAttributesW(wpath.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
      }
      fail(code);
    }
    std::size_t done = 0;
    while (done < data.size()) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file, data.data() + done, chunk, &written, nullptr)) {
        DWORD code = GetLastError();
        CloseHandle(file);
        DeleteFileW(wpath.c_str());
        fail(code);
      }
      done += written;
    }
    if (!CloseHandle(file)) {
      DWORD code = GetLastError();
      DeleteFileW(wpath.c_str());
      fail(code);
    }
    return path;
  }

 private:
  std::string folder_;
};

}  // namespace

std::unique_ptr<DownloadsFolder> system_downloads_folder() { return std::make_unique<KnownDownloadsFolder>(); }

std::unique_ptr<FolderWriter> open_folder(const std::string& folder) {
  return std::make_unique<WindowsFolderWriter>(folder);
}

}  // namespace ulmora::downloads
