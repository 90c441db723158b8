// The known folder Downloads, and exclusive creation with CreateFileW.
#include "downloads/downloads.h"
#include "lib/errors.h"

// windows.h first: the other headers depend on its definitions.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace ulmora::downloads {

namespace {

std::string narrow(const wchar_t* text, std::size_t len) {
  if (len == 0) return {};
  // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD, so the
  // answer is always valid text.
  int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(len), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

[[noreturn]] void fail(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD len =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  while (len > 0 && (buffer[len - 1] == L'\r' || buffer[len - 1] == L'\n' || buffer[len - 1] == L' ')) --len;
  std::string text = len > 0 ? narrow(buffer, len) : "unknown error";
  if (buffer) LocalFree(buffer);
  throw CommandError(text + " (os error " + std::to_string(code) + ")");
}

class KnownDownloadsFolder final : public DownloadsFolder {
 public:
  std::optional<std::string> locate() override {
    PWSTR path = nullptr;
    HRESULT hr = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::string> out;
    if (SUCCEEDED(hr) && path) out = narrow(path, wcslen(path));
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
    std::wstring wpath = widen(path);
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
