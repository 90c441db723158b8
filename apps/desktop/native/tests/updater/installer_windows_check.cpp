// The Windows installer hand-over under wine: a private folder in the
// user's temporary folder, ShellExecuteW starting the installer with the
// NSIS command line and the program's own arguments, and the system's
// refusals in words. Prints "ok <case>" or "not ok <case>: <why>".
// Started as: installer_windows_check.exe --start-hidden "two words"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "lib/errors.h"
#include "updater/installer.h"
#include "updater/installer_windows.h"

#include "../support/patience.h"

using namespace ulmora::updater;
namespace fs = std::filesystem;

// This counts failed checks, and main's exit status comes from it.
static int failures = 0;

static void check(const std::string& name, bool ok, const std::string& why = "") {
  // The reason is printed only for a failed check that has one.
  std::cout << (ok ? "ok " : "not ok ") << name << (ok || why.empty() ? "" : ": " + why) << std::endl;
  if (!ok) ++failures;
}

// The brackets make each argument's edges visible, so {"a b","c"} prints as "[a b][c]" and a lost
// or extra split shows up.
static std::string join(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "[" + s + "]";
  return out;
}

static std::string lower(std::string s) {
  // The cast to unsigned char keeps std::tolower from receiving a negative value for bytes above
  // 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

int main() {
  InstallerSystem& system = system_installer();

  std::vector<std::string> args = system.program_arguments();
  check("the program's own arguments are read", args == std::vector<std::string>{"--start-hidden", "two words"},
        join(args));

  fs::path dir;
  try {
    dir = system.make_private_dir();
    fs::path second = system.make_private_dir();
    wchar_t temp[MAX_PATH + 1];
    // GetTempPathW returns its path with a trailing backslash, so parent_path of that path is the
    // temporary folder itself. That is what dir.parent_path() is compared with.
    GetTempPathW(MAX_PATH + 1, temp);
    check("private folders are new folders in the user's temporary folder",
          fs::is_directory(dir) && dir != second && dir.parent_path() == fs::path(temp).parent_path(), dir.string());
    fs::remove(second);
  } catch (const std::exception& e) {
    check("private folders are new folders in the user's temporary folder", false, e.what());
    // Every later step works inside dir, so the run stops here.
    return 1;
  }

  wchar_t self[MAX_PATH];
  // n is the number of characters written. Building the wstring from it keeps the unused part of
  // the buffer out of the path.
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  fs::path installer = dir / "installer.exe";
  std::error_code ec;
  // The fake installer is expected beside this program. ec carries any copy failure into the check
  // instead of a throw.
  fs::copy_file(fs::path(std::wstring(self, n)).parent_path() / "fake-installer.exe", installer, ec);
  check("the installer is written into the private folder", !ec, ec.message());

  InstallCommand command = installer_command(InstallerKind::nsis, installer.string(), true, args, "");
  try {
    system.launch(command);
    fs::path record = dir / "record.txt";
    // The record is written by the started installer process, so the test polls until the file
    // appears.
    ulmora::testing::eventually([&] { return fs::exists(record); });
    std::ifstream in(record);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);) got.push_back(line);
    // The program's command line travels as one token the installer decodes.
    check("ShellExecuteW starts the installer with /P /UPDATE /R /ARGS and the arguments",
          got == std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--start-hidden~20~22two~20words~22"},
          join(got));
  } catch (const ulmora::CommandError& e) {
    check("ShellExecuteW starts the installer with /P /UPDATE /R /ARGS and the arguments", false, e.what());
  }

  try {
    // This path is never created, so the start must fail and the system's refusal must come back
    // as words.
    system.launch(installer_command(InstallerKind::nsis, (dir / "missing.exe").string(), true, {}, ""));
    check("a missing installer is refused in words", false, "started");
  } catch (const ulmora::CommandError& e) {
    check("a missing installer is refused in words", std::string(e.what()) == "the specified file was not found",
          e.what());
  }

  // Lower-casing makes the comparison ignore case. The colon at index 1 requires a drive-letter
  // path such as "c:\windows\system32\msiexec.exe".
  std::string msiexec = lower(system.msiexec_path());
  const std::string suffix = "\\system32\\msiexec.exe";
  check("msiexec is the system's own",
        msiexec.size() > suffix.size() && msiexec[1] == ':' &&
            msiexec.compare(msiexec.size() - suffix.size(), suffix.size(), suffix) == 0,
        msiexec);

  // The last case is a code the mapping has no words for, so it expects the generic text that
  // names the number.
  struct Case {
    INT_PTR code;
    const char* text;
  } cases[] = {{0, "the system is out of memory or resources"},
               {SE_ERR_SHARE, "a sharing violation occurred"},
               {SE_ERR_NOASSOC, "there is no application associated with the given file name extension"},
               {12, "ShellExecuteW failed with code 12"}};
  bool texts = true;
  std::string why;
  for (const auto& c : cases) {
    if (shell_execute_error_text(c.code) != c.text) {
      texts = false;
      // Each mismatch is added with its code and the text actually returned, so one failure report
      // lists them all.
      why += std::to_string(static_cast<long long>(c.code)) + ": " + shell_execute_error_text(c.code) + "; ";
    }
  }
  check("ShellExecuteW's refusals are worded", texts, why);

  // The installer ends right after writing its record, and its folder can go
  // once it has: a running program's file cannot be deleted.
  bool removed = ulmora::testing::eventually([&] {
    fs::remove_all(dir, ec);
    return !fs::exists(dir);
  });
  check("the private folder is removed once the installer has ended", removed, ec.message());
  return failures == 0 ? 0 : 1;
}
