// The Linux hand-over itself: a private folder, and the verified installer
// started in a session of its own with the installer's arguments.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "lib/errors.h"
#include "updater/installer.h"

#include "../support/patience.h"

using namespace ulmora::updater;
namespace fs = std::filesystem;

// Two calls must give different folders, each a directory with permission bits exactly 0700 and
// owned by the real user id.
TEST(LinuxInstaller, PrivateFoldersAreNewAndOwnedByTheUser) {
  InstallerSystem& system = system_installer();
  fs::path a = system.make_private_dir();
  fs::path b = system.make_private_dir();
  EXPECT_NE(a, b);
  struct stat st {};
  ASSERT_EQ(stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Masking with 0777 keeps only the permission bits, so the file type and any set-id or sticky
  // bits stay out of the comparison.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(LinuxInstaller, StartsTheInstallerDetachedWithItsArguments) {
  InstallerSystem& system = system_installer();
  fs::path dir = system.make_private_dir();
  fs::path record = dir / "record";
  fs::path file = dir / "installer.run";
  // Field 6 of /proc/<pid>/stat is the session: the installer must have its
  // own, so that it outlives the program that ends right after starting it.
  std::ofstream(file) << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                         "cut -d' ' -f6 /proc/$$/stat; } > '"
                      << record.string() << ".tmp' && mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
  // As the expected record shows, the command puts /P, /UPDATE, /R and /ARGS ahead of the given
  // arguments, and "b c" must arrive as one argument despite its blank.
  InstallCommand command = installer_command(InstallerKind::posix, file.string(), true, {"--a", "b c"}, "");
  system.launch(command);

  // The script writes a .tmp file and renames it, so once the record exists it is whole and is
  // never read half written.
  ulmora::testing::eventually([&] { return fs::exists(record); });
  std::ifstream in(record);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Six arguments, then the script's session id.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--a", "b c"}));
  // getsid(0) is this process's own session, so a different id shows the script was started in a
  // session of its own.
  EXPECT_NE(lines[6], std::to_string(getsid(0)));
  // Launching leaves the installer readable, writable and runnable by its owner alone.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST(LinuxInstaller, AFileThatCannotRunIsReported) {
  InstallerSystem& system = system_installer();
  fs::path dir = system.make_private_dir();
  fs::path file = dir / "installer.run";
  // With no such interpreter the start itself fails, and the error carries the system's message
  // for that failure.
  std::ofstream(file) << "#!/no/such/interpreter\n";
  try {
    system.launch(installer_command(InstallerKind::posix, file.string(), true, {}, ""));
    ADD_FAILURE() << "started";
  } catch (const ulmora::CommandError& e) {
    EXPECT_STREQ(e.what(), "the installer could not be started: No such file or directory");
  }
  fs::remove_all(dir);
}
