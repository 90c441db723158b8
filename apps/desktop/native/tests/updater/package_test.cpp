/*
 * Tests find_installer, which takes downloaded package bytes, an UpdaterTarget and a size cap. It
 * either recognises the bytes themselves as an installer for that target by their leading bytes,
 * or opens them as a zip and takes the first entry whose name fits the target. It returns an
 * InstallerPayload holding the matched format (kind and extension) and the installer's bytes.
 * Every refusal is a CommandError whose text the tests compare exactly.
 */
#include <gtest/gtest.h>

#include "lib/errors.h"
#include "updater/package.h"
#include "zip_fixture.h"

using namespace ulmora::updater;
using ulmora::CommandError;
using ulmora::testing::make_zip;

namespace {

const std::string kExe = "MZ\x90\x00 an NSIS installer";
const std::string kMsi = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + " an MSI package";

// This returns the refusal text, or "accepted" when find_installer does not throw. The default cap
// 1 << 20 is 1048576 bytes.
std::string refusal(std::string_view package, const UpdaterTarget& target, std::uint64_t cap = 1 << 20) {
  try {
    find_installer(package, target, cap);
  } catch (const CommandError& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace

TEST(Package, APlainInstallerIsTakenAsItIs) {
  UpdaterTarget windows = windows_target();
  InstallerPayload exe = find_installer(kExe, windows, 1 << 20);
  EXPECT_EQ(exe.format->kind, InstallerKind::nsis);
  EXPECT_EQ(exe.format->extension, ".exe");
  EXPECT_EQ(exe.bytes, kExe);
  EXPECT_EQ(find_installer(kMsi, windows, 1 << 20).format->kind, InstallerKind::msi);

  // Linux recognition keys on the leading bytes as well: the ELF header is taken as posix, and a
  // shell script comes out with the ".run" extension.
  UpdaterTarget linux = linux_target();
  EXPECT_EQ(find_installer("\x7F"
                           "ELF...",
                           linux, 1 << 20)
                .format->kind,
            InstallerKind::posix);
  EXPECT_EQ(find_installer("#!/bin/sh\nexit 0\n", linux, 1 << 20).format->extension, ".run");
}

TEST(Package, AnythingElseIsNotAnInstaller) {
  UpdaterTarget windows = windows_target();
  // Each of these is empty, too short, or a bare header with no body, so the target's formats do
  // not recognise it.
  for (const std::string& data : {std::string(), std::string("M"), std::string("<html>"), std::string("#!/bin/sh"),
                                  std::string("\x7F"
                                              "ELF")}) {
    EXPECT_EQ(refusal(data, windows), "invalid updater binary format") << data;
  }
  // A Windows installer is refused for the Linux target: which formats count depends on the
  // target.
  EXPECT_EQ(refusal(kExe, linux_target()), "invalid updater binary format");
}

TEST(Package, TakesTheFirstInstallerOutOfAZip) {
  UpdaterTarget windows = windows_target();
  // "setup.exe/" ends in a slash and has no bytes, so it is a folder entry and is passed over. The
  // nested bin/ entry comes before other.msi, so it is the one chosen.
  std::string zip = make_zip(
      {{"readme.txt", "hello"}, {"setup.exe/", ""}, {"bin/Ulmora_0.1.3_x64-setup.exe", kExe}, {"other.msi", kMsi}});
  InstallerPayload p = find_installer(zip, windows, 1 << 20);
  EXPECT_EQ(p.format->kind, InstallerKind::nsis);
  EXPECT_EQ(p.bytes, kExe);

  InstallerPayload msi = find_installer(make_zip({{"a.msi", kMsi}}), windows, 1 << 20);
  EXPECT_EQ(msi.format->kind, InstallerKind::msi);
  EXPECT_EQ(msi.bytes, kMsi);
}

TEST(Package, AZipWithoutAnInstallerIsRefused) {
  UpdaterTarget windows = windows_target();
  const std::string text = "binary for the current target not found in the archive";
  // "setup.EXE.txt" ends in .txt, so it does not match even though its content is an installer.
  EXPECT_EQ(refusal(make_zip({{"readme.txt", "hello"}, {"setup.EXE.txt", kExe}}), windows), text);
  // An empty archive: only the end-of-directory record.
  EXPECT_EQ(refusal(std::string("PK\x05\x06", 4) + std::string(18, '\0'), windows), text);
  EXPECT_EQ(refusal(make_zip({{"setup.exe", kExe}}), linux_target()), text);
}

TEST(Package, ABrokenOrOversizedZipIsRefused) {
  UpdaterTarget windows = windows_target();
  std::string zip = make_zip({{"setup.exe", kExe + std::string(4096, 'x')}});
  // The entry holds over 4096 bytes against a cap of 1024, and the message reports the cap.
  EXPECT_EQ(refusal(zip, windows, 1024), "the installer in the update archive is larger than 1024 bytes");
  // Cutting the archive in half must give an error starting with the read-failure prefix. rfind at
  // position 0 checks just that prefix.
  EXPECT_EQ(refusal(zip.substr(0, zip.size() / 2), windows).rfind("the update archive could not be read: ", 0), 0u);
}
