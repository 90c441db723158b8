#include <gtest/gtest.h>

#include "lib/errors.h"
#include "updater/installer.h"

using namespace ulmora::updater;

TEST(InstallerCommand, Nsis) {
  InstallCommand c = installer_command(InstallerKind::nsis, "C:\\Temp\\u\\installer.exe", true, {}, "");
  EXPECT_EQ(c.program, "C:\\Temp\\u\\installer.exe");
  EXPECT_EQ(c.parameters, "/P /UPDATE /R /ARGS");

  // The program's command line as one token the installer decodes.
  c = installer_command(InstallerKind::nsis, "x.exe", true, {"--flag", "with space"}, "");
  EXPECT_EQ(c.parameters, "/P /UPDATE /R /ARGS --flag~20~22with~20space~22");
  EXPECT_EQ(c.args, (std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--flag~20~22with~20space~22"}));

  EXPECT_EQ(installer_command(InstallerKind::nsis, "x.exe", false, {"--flag"}, "").parameters, "/P /UPDATE");
  EXPECT_EQ(installer_command(InstallerKind::posix, "/tmp/u/installer.run", true, {}, "").parameters,
            "/P /UPDATE /R /ARGS");
  // The Linux executable is started with an argument list: nothing to hide.
  EXPECT_EQ(installer_command(InstallerKind::posix, "/tmp/u/installer.run", true, {"/S", "a b"}, "").args,
            (std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "/S", "a b"}));
}

// Whatever the program's arguments hold, the installer's engine finds none of
// its switches after /ARGS: one token with no blank, quote or slash, which
// decodes back to the arguments' Windows command line.
TEST(InstallerCommand, NsisProgramArgumentsHoldNoSwitch) {
  struct Case {
    std::vector<std::string> args;
    const char* token;
  } cases[] = {
      {{"/S"}, "~2FS"},
      {{"x /S"}, "~22x~20~2FS~22"},
      {{"/D=C:\\elsewhere"}, "~2FD=C:\\elsewhere"},
      {{"/NCRC"}, "~2FNCRC"},
      {{"şube \"1\""}, "~22şube~20\\~221\\~22~22"},
      {{""}, "~22~22"},
      {{"C:\\my dir\\"}, "~22C:\\my~20dir\\\\~22"},
      {{"a~b", "tab\there", "x\x7fy"}, "a~7Eb~20~22tab~09here~22~20x~7Fy"},
  };
  for (const auto& c : cases) {
    InstallCommand cmd = installer_command(InstallerKind::nsis, "C:\\Temp\\u\\setup.exe", true, c.args, "");
    ASSERT_EQ(cmd.args.size(), 5u);
    EXPECT_EQ(cmd.args[4], c.token);
    EXPECT_EQ(cmd.parameters, std::string("/P /UPDATE /R /ARGS ") + c.token);
    EXPECT_EQ(cmd.args[4].find_first_of(" \t\"/"), std::string::npos);
  }
}

TEST(InstallerCommand, NsisArgumentsTooLongForTheInstallerAreRefused) {
  // The program is started with its folder's path (up to 260 units), a blank
  // and the arguments: 1023 units in all.
  const std::size_t program_room = kNsisLineLimit - (kMaxInstallPath + 3);
  const std::string path = "C:\\Temp\\setup.exe";
  EXPECT_NO_THROW(installer_command(InstallerKind::nsis, path, true, {std::string(program_room, 'a')}, ""));
  EXPECT_THROW(installer_command(InstallerKind::nsis, path, true, {std::string(program_room + 1, 'a')}, ""),
               ulmora::CommandError);
  // Counted in UTF-16 units, as Windows counts: "ş" is one.
  std::string turkish;
  for (std::size_t i = 0; i < program_room; ++i) turkish += "ş";
  EXPECT_NO_THROW(installer_command(InstallerKind::nsis, path, true, {turkish}, ""));
  // The installer reads its own path, in the quotes the shell writes around
  // it blank or not, its options and the token: 1023 units.
  const std::string long_path = "C:\\" + std::string(500, 'd') + "\\setup.exe";
  const std::size_t room = kNsisLineLimit - (long_path.size() + 2) - 1 - std::string("/P /UPDATE /R /ARGS ").size();
  EXPECT_NO_THROW(installer_command(InstallerKind::nsis, long_path, true, {std::string(room, 'a')}, ""));
  EXPECT_THROW(installer_command(InstallerKind::nsis, long_path, true, {std::string(room + 1, 'a')}, ""),
               ulmora::CommandError);
  // A slash takes three units once written for the installer.
  EXPECT_THROW(installer_command(InstallerKind::nsis, long_path, true, {std::string(room / 3 + 1, '/')}, ""),
               ulmora::CommandError);
}

TEST(InstallerCommand, Msi) {
  const std::string msiexec = "C:\\Windows\\System32\\msiexec.exe";
  InstallCommand c = installer_command(InstallerKind::msi, "C:\\Users\\A B\\installer.msi", true, {}, msiexec);
  EXPECT_EQ(c.program, msiexec);
  EXPECT_EQ(c.parameters,
            "/i \"C:\\Users\\A B\\installer.msi\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
  c = installer_command(InstallerKind::msi, "C:\\t\\i.msi", true, {"a b", "c"}, msiexec);
  EXPECT_EQ(c.parameters, "/i C:\\t\\i.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"\"a b\"\" c\"");
  EXPECT_EQ(installer_command(InstallerKind::msi, "C:\\t\\i.msi", false, {"a"}, msiexec).parameters,
            "/i C:\\t\\i.msi /passive /promptrestart");
}

TEST(InstallerCommand, WindowsQuotingRoundTrips) {
  struct Case {
    const char* arg;
    const char* quoted;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "C:\\dir\\"},              // no quoting needed: backslashes stay
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // doubled before the closing quote
      {"a\\\"b", "\"a\\\\\\\"b\""},            // backslash before a quote
  };
  for (const auto& c : cases) EXPECT_EQ(quote_windows_arg(c.arg), c.quoted) << c.arg;
}
