#include <gtest/gtest.h>

#include "updater/installer.h"

using namespace ulmora::updater;

TEST(InstallerCommand, Nsis) {
  InstallCommand c = installer_command(InstallerKind::nsis, "C:\\Temp\\u\\installer.exe", true, {}, "");
  EXPECT_EQ(c.program, "C:\\Temp\\u\\installer.exe");
  EXPECT_EQ(c.parameters, "/P /UPDATE /R /ARGS");

  c = installer_command(InstallerKind::nsis, "x.exe", true, {"--flag", "with space"}, "");
  EXPECT_EQ(c.parameters, "/P /UPDATE /R /ARGS --flag \"with space\"");
  EXPECT_EQ(c.args, (std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--flag", "with space"}));

  EXPECT_EQ(installer_command(InstallerKind::nsis, "x.exe", false, {"--flag"}, "").parameters, "/P /UPDATE");
  EXPECT_EQ(installer_command(InstallerKind::posix, "/tmp/u/installer.run", true, {}, "").parameters,
            "/P /UPDATE /R /ARGS");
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
