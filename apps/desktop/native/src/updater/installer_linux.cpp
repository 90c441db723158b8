/*
 * Does the Linux side of an installation. It makes a private temporary folder, returns the
 * program's own arguments, and starts the installer as a detached process through posix_spawn.
 * There is no msiexec, so that path is empty.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lib/command_line.h"
#include "lib/errors.h"
#include "updater/installer.h"

extern char** environ;

namespace ulmora::updater {
namespace {

class LinuxInstaller final : public InstallerSystem {
 public:
  std::filesystem::path make_private_dir() override {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp fills in the six X in place, so pattern
    // ends up holding the folder's real name.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ulmora-update-XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name nobody could
    // have prepared.
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "creating a folder in " + pattern);
    }
    return pattern;
  }

  std::vector<std::string> program_arguments() override {
    std::vector<std::string> args = own_command_line();
    if (!args.empty()) args.erase(args.begin());
    return args;
  }

  std::string msiexec_path() override { return {}; }

  void launch(const InstallCommand& command) override {
    // Mode 0700 replaces whatever mode the file had, so only the owner may read, write or run it.
    if (chmod(command.program.c_str(), S_IRWXU) != 0) {
      throw CommandError(std::string("the installer could not be made executable: ") + std::strerror(errno));
    }
    std::vector<char*> argv;
    // The program path doubles as argv[0]. The pointers stay valid as long as command does, and
    // the list ends with the null that posix_spawn needs.
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Its own session, so that the installer outlives this program, which
    // ends as soon as the installer has started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, command.program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno, so rc is what strerror reads.
    if (rc != 0) throw CommandError(std::string("the installer could not be started: ") + std::strerror(rc));
  }
};

}  // namespace

InstallerSystem& system_installer() {
  static LinuxInstaller installer;
  return installer;
}

}  // namespace ulmora::updater
