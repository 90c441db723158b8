#include "downloads/downloads.h"
#include "downloads/xdg_user_dirs.h"
#include "lib/errors.h"
#include "lib/utf8_lossy.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace ulmora::downloads {

namespace {

[[noreturn]] void fail(int code) {
  throw CommandError(std::system_category().message(code) + " (os error " + std::to_string(code) + ")");
}

std::string home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

// Read at each call: the user may move the folder while the program runs.
class XdgDownloadsFolder final : public DownloadsFolder {
 public:
  std::optional<std::string> locate() override {
    std::string home = home_dir();
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/') {
      config = c;
    } else if (!home.empty()) {
      config = home + "/.config";
    } else {
      return std::nullopt;
    }
    std::ifstream file(config + "/user-dirs.dirs", std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return xdg_download_dir(text.str(), home);
  }
};

class PosixFolderWriter final : public FolderWriter {
 public:
  explicit PosixFolderWriter(std::string folder) : folder_(std::move(folder)) {
    // Every candidate is created relative to this one handle, so the folder
    // cannot be swapped for another between two attempts.
    dir_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0) fail(errno);
  }
  ~PosixFolderWriter() override {
    if (dir_ >= 0) ::close(dir_);
  }

  std::optional<std::string> create_new(const std::string& name, std::span<const std::uint8_t> data) override {
    // O_EXCL with O_CREAT refuses any existing name, a symbolic link
    // included (dangling or not), instead of following it.
    int fd = ::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) return std::nullopt;
      fail(errno);
    }
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        abandon(fd, name);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) abandon(-1, name);
    std::string path = folder_;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return decode_utf8_lossy(path);
  }

 private:
  // A half-written export is worse than none: remove the file this call
  // created, then report the write's failure.
  [[noreturn]] void abandon(int fd, const std::string& name) {
    int code = errno;
    if (fd >= 0) ::close(fd);
    ::unlinkat(dir_, name.c_str(), 0);
    fail(code);
  }

  std::string folder_;
  int dir_ = -1;
};

}  // namespace

std::unique_ptr<DownloadsFolder> system_downloads_folder() { return std::make_unique<XdgDownloadsFolder>(); }

std::unique_ptr<FolderWriter> open_folder(const std::string& folder) {
  return std::make_unique<PosixFolderWriter>(folder);
}

}  // namespace ulmora::downloads
