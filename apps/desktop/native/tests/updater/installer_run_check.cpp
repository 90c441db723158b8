// The real installer under wine, with the stand-in program installed as
// ulmora.exe (it records how it was started in the file that
// ULMORA_STARTED_RECORD names, one argument a line, and stays up). Needs a
// display. Prints "ok <case>" or "not ok <case>: <why>".
//
//   installer_run_check.exe handover <setup.exe>
//     The updater's own hand-over (installer_command and ShellExecuteW "open")
//     with the program's arguments that the installer's engine would take for
//     its own: each time the installer is shown (not silent), installs into
//     the installation's own folder and starts the program again with exactly
//     those arguments. An installer whose check sum is wrong, handed /NCRC as
//     a program argument, still refuses to run.
//     The longest arguments the updater hands over arrive byte for byte, and
//     one character more is refused by the updater; a cut or malformed
//     escape after /ARGS starts the program without arguments.
//   installer_run_check.exe running <setup.exe>
//     Installing and uninstalling while the program runs: an update says at
//     once that it waits, stops waiting when told, and when it gives up it
//     does not call itself completed; an install or uninstall started by
//     hand asks at once, naming none of the question's buttons; a page that
//     gave up closes with "Kapat".
//   installer_run_check.exe quiet <setup.exe>
//     The uninstall entry's quiet uninstall ends 2 with nothing changed while
//     the program runs, and 0 with everything removed once it has ended; an
//     install into another folder leaves one installation, listed; an
//     uninstaller never removes another folder's entry or shortcut, and
//     removes the empty parents the installer made for its folder.
//     The same folder written another way (`.`, `x\..`, `\\?\`, `\\.\`,
//     forward slashes, closing backslashes or a closing blank, and the drive
//     letter that ULMORA_SECOND_DRIVE names, which the suite maps onto the
//     folder that holds the installation folder) is kept, never taken for
//     another folder, and the entry names it in one plain form; a count of
//     made parents stays with the folder it was counted for; a /D= folder
//     that cannot be used installs nothing, makes nothing and says why (exit
//     code 3); a file that cannot be written fails the run (4), and an update
//     that fails so leaves the listed installation as it was; a listed folder
//     that cannot be asked is kept and said to be (5). A move never leaves a
//     moment without an entry naming a whole installation, and a move cut
//     off half-way leaves no unlisted copy after the next install; what a
//     killed run left (its mark) goes; exit code 2 is logged too; a quiet uninstall
//     leaves nothing in the temporary folder. An uninstall of a move cut off
//     with the entry's values naming both folders removes both. The folder
//     as deployment tools write it (bare, the token quoted, the value quoted)
//     is installed into; a name Windows cannot make, an empty /D=, a device's
//     name or a share's root is refused (3) with the folder as written and
//     why. One run at a time: a run that finds another's lock gives up (6)
//     with nothing changed, one abandoned by a killed run is taken, and two
//     runs at once (two installs, an install and an uninstall, two
//     uninstalls) leave one whole listed installation or none, each exit code
//     true to what its run did. The version block is Turkish.

#include <windows.h>

#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/errors.h"
#include "lib/text_windows.h"
#include "updater/installer.h"

#include "../support/patience.h"

using namespace ulmora;
using namespace ulmora::updater;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ulmora::testing::patience;

namespace {

int failures = 0;

void check(const std::string& name, bool ok, const std::string& why = "") {
  std::cout << (ok ? "ok " : "not ok ") << name << (ok || why.empty() ? "" : ": " + why) << std::endl;
  if (!ok) ++failures;
}

// The installer's own texts.
const std::wstring kWaiting = L"Ulmora'nın kapanması bekleniyor…";
const std::wstring kAsk = L"Ulmora çalışıyor. Devam etmek için önce Ulmora'yı kapatın.";
// What the question's buttons are called, in Turkish and in the English of
// the box on an English Windows.
const std::wstring kButtonNames[] = {L"Yeniden Dene", L"İptal", L"Vazgeç", L"Tamam", L"Retry", L"Cancel", L"OK"};
const std::wstring kStillRunning = L"Ulmora hâlâ çalıştığı için hiçbir şey değiştirilmedi.";
const std::wstring kGaveUp = L"Yapılamadı";
const std::wstring kCompleted[] = {L"Tamamlandı", L"Completed"};
const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ulmora";
const std::wstring kLockWait = L"başka bir Ulmora kurulumu ya da kaldırması sürüyor; bitmesi bekleniyor";
const std::wstring kLockGaveUp = L"saniyede bitmedi; hiçbir şey değiştirilmedi";
// The installer's version, from its file's name (Ulmora_<version>_x64-setup.exe).
std::wstring g_version;

std::string show(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "[" + s + "]";
  return out;
}

fs::path install_dir() {
  PWSTR local = nullptr;
  SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
  fs::path dir = fs::path(local) / L"Programs" / L"Ulmora";
  CoTaskMemFree(local);
  return dir;
}

fs::path record_path() {
  wchar_t value[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ULMORA_STARTED_RECORD", value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? fs::path(std::wstring(value, n)) : fs::path();
}

std::vector<std::string> read_record() {
  std::ifstream in(record_path(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// --- processes ---

// Ends every process started from a file of that name.
void end_processes(const std::wstring& exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, exe.c_str()) != 0) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (process == nullptr) continue;
    TerminateProcess(process, 1);
    WaitForSingleObject(process, static_cast<DWORD>(patience().count()));
    CloseHandle(process);
  }
  CloseHandle(snapshot);
}

bool running(const std::wstring& exe) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
    found = _wcsicmp(entry.szExeFile, exe.c_str()) == 0;
  }
  CloseHandle(snapshot);
  return found;
}

// Starts a program with the given command line after its name; the process
// handle, or null.
HANDLE start(const fs::path& exe, const std::wstring& args = L"") {
  std::wstring line = L"\"" + exe.wstring() + L"\"" + (args.empty() ? L"" : L" " + args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

// Waits for a started process to end: its exit code, or -1 when it did not
// end within the limit (then it is ended).
long exit_code_of(HANDLE process, std::chrono::milliseconds limit = patience()) {
  DWORD code = 0;
  bool ended = WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process, &code);
  if (!ended) TerminateProcess(process, 1);
  return ended ? static_cast<long>(code) : -1;
}

// Ends a process started here, should it still run, and lets it go.
void let_go(HANDLE process) {
  if (process == nullptr) return;
  TerminateProcess(process, 1);
  CloseHandle(process);
}

// A code below -1 is a status the process never reached its own code for
// (0xC0000135: it could not start).
std::string exit_text(long code) {
  if (code == -1) return "it did not end";
  if (code >= 0) return "exit code " + std::to_string(code);
  std::ostringstream status;
  status << "it ended with status 0x" << std::hex << static_cast<unsigned long>(code);
  return status.str();
}

// The installed program is up (it has written its record).
bool program_up() {
  if (running(L"ulmora.exe") && fs::exists(record_path())) return true;
  end_processes(L"ulmora.exe");
  fs::remove(record_path());
  HANDLE process = start(install_dir() / L"ulmora.exe");
  if (process == nullptr) return false;
  CloseHandle(process);
  return wait_until([] { return fs::exists(record_path()); }, patience());
}

// --- windows ---

std::wstring text_of(HWND window) {
  wchar_t buffer[2048];
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &n)) {
    return L"";
  }
  return std::wstring(buffer, n);
}

struct Shown {
  HWND window = nullptr;
  bool dialog = false;  // a dialog box, as the installer's pages and questions are
  std::wstring title;
  std::wstring texts;  // the texts of its controls, one a line
};

// The visible windows of other processes whose title names Ulmora.
std::vector<Shown> shown_windows() {
  std::vector<Shown> found;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
        wchar_t kind[64] = L"";
        GetClassNameW(window, kind, 64);
        Shown shown{window, std::wstring(kind) == L"#32770", text_of(window), L""};
        if (shown.title.find(L"Ulmora") == std::wstring::npos && shown.title.find(L"NSIS") == std::wstring::npos) {
          return TRUE;
        }
        EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
              std::wstring text = text_of(child);
              if (!text.empty()) *reinterpret_cast<std::wstring*>(param) += text + L"\n";
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown.texts));
        reinterpret_cast<std::vector<Shown>*>(param)->push_back(shown);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string describe(const std::vector<Shown>& windows) {
  std::string out;
  for (const auto& w : windows) {
    out += std::string(w.dialog ? "{dialog " : "{window ") + win::narrow(w.title) + ": " + win::narrow(w.texts) + "}";
  }
  return out.empty() ? "no window" : out;
}

// Waits for a shown window that satisfies `want`; the last ones seen go to
// `seen`.
bool wait_window(const std::function<bool(const Shown&)>& want, std::chrono::milliseconds limit, Shown* found,
                 std::string* seen) {
  return wait_until(
      [&] {
        std::vector<Shown> windows = shown_windows();
        if (seen) *seen = describe(windows);
        for (const auto& w : windows) {
          if (want(w)) {
            if (found) *found = w;
            return true;
          }
        }
        return false;
      },
      limit);
}

bool has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Waits for a shown dialog box whose title or texts hold `part`: the
// installer's page, or NSIS's error. (The console window of the stand-in
// program, whose title is its path, is no dialog box.)
bool wait_window_with(const std::wstring& part, std::chrono::milliseconds limit, Shown* found, std::string* seen) {
  return wait_window([&](const Shown& w) { return w.dialog && (has(w.title, part) || has(w.texts, part)); }, limit,
                     found, seen);
}

bool says_completed(const std::wstring& title) {
  for (const auto& word : kCompleted) {
    if (has(title, word)) return true;
  }
  return false;
}

void press(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// The texts of a window's buttons, without their "&" marks, one a line.
std::wstring button_texts(HWND window) {
  std::wstring texts;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        wchar_t kind[64] = L"";
        GetClassNameW(child, kind, 64);
        if (_wcsicmp(kind, L"Button") == 0) {
          std::wstring text;
          for (wchar_t c : text_of(child)) {
            if (c != L'&') text += c;
          }
          *reinterpret_cast<std::wstring*>(param) += text + L"\n";
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// A text of the uninstall entry, or "" when there is none.
std::wstring entry_value(const wchar_t* name) {
  wchar_t value[1024];
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return L"";
  }
  return value;
}

std::wstring install_location() { return entry_value(L"InstallLocation"); }

fs::path setup_log_path();
std::wstring setup_log();

// --- the hand-over ---

struct Row {
  const char* name;
  std::vector<std::string> args;
};

// The longest argument the updater hands over to this installer, built of
// characters that the installer receives written out and as they are, and
// the same with one character more, which the updater refuses.
std::pair<std::string, std::string> longest_argument(const fs::path& setup) {
  const char* pieces[] = {"a", " ", "ş", "/", "~", "\"", "\\", "x"};
  std::string arg;
  for (std::size_t i = 0;; ++i) {
    std::string more = arg + pieces[i % std::size(pieces)];
    try {
      installer_command(InstallerKind::nsis, setup.string(), true, {more}, "");
    } catch (const CommandError&) {
      return {arg, more};
    }
    arg = more;
  }
}

void handover(const fs::path& setup) {
  const fs::path dir = install_dir();
  std::vector<Row> rows = {
      {"/S", {"/S"}},
      {"x /S", {"x /S"}},
      {"/D=C:\\elsewhere", {"/D=C:\\elsewhere"}},
      {"/NCRC", {"/NCRC"}},
      {"şube \"1\"", {"şube \"1\""}},
      {"an empty argument", {""}},
      {"a trailing backslash", {"C:\\my dir\\", "C:\\dir\\"}},
      {"all together", {"--start-hidden", "/S", "x /S", "/NCRC", "şube \"1\"", "", "C:\\my dir\\", "/D=C:\\elsewhere"}},
  };
  const auto [longest, too_long] = longest_argument(setup);
  rows.push_back({"the longest argument the updater hands over", {longest}});
  bool too_long_refused = false;
  try {
    installer_command(InstallerKind::nsis, setup.string(), true, {too_long}, "");
  } catch (const CommandError&) {
    too_long_refused = true;
  }
  check("one character more than the longest argument is refused by the updater", too_long_refused,
        std::to_string(too_long.size()) + " bytes taken");
  for (const auto& row : rows) {
    const std::string name = std::string("hand-over of ") + row.name + ": ";
    if (!program_up()) {
      check(name + "the program runs before the update", false, "it did not start");
      continue;
    }
    fs::remove(record_path());
    try {
      system_installer().launch(installer_command(InstallerKind::nsis, setup.string(), true, row.args, ""));
    } catch (const std::exception& e) {
      check(name + "the installer is started", false, e.what());
      continue;
    }
    // The program still runs, so the installer waits for it: a shown one is
    // seen.
    std::string seen;
    Shown page;
    bool shown = wait_window_with(L"Ulmora", patience(), &page, &seen);
    check(name + "the installer shows its progress (not silent)", shown, seen);
    if (shown) std::cout << "# seen " << describe({page}) << std::endl;
    end_processes(L"ulmora.exe");
    bool restarted = wait_until([] { return fs::exists(record_path()); }, patience());
    std::vector<std::string> got = read_record();
    check(name + "the program starts again with exactly its arguments", restarted && got == row.args,
          restarted ? "got " + show(got) + ", want " + show(row.args) : "it was not started again");
    std::wstring location = install_location();
    bool moved = GetFileAttributesW(L"C:\\elsewhere") != INVALID_FILE_ATTRIBUTES;
    check(name + "the installation stays in its folder",
          location == dir.wstring() && !moved && fs::exists(dir / L"ulmora.exe"),
          "InstallLocation " + win::narrow(location) + (moved ? ", C:\\elsewhere made" : ""));
    if (moved) {
      std::error_code ec;
      fs::remove_all(L"C:\\elsewhere", ec);
    }
  }

  // What follows /ARGS as the updater never writes it: a cut escape, one
  // that is no hexadecimal number, or one that stands for nothing. The
  // program starts without arguments rather than with a character that no
  // one gave it.
  for (const wchar_t* token : {L"abc~2", L"abc~", L"~zz", L"a~2G", L"x~00y"}) {
    const std::string name = "the installer starts the program without arguments after /ARGS " + win::narrow(token);
    end_processes(L"ulmora.exe");
    fs::remove(record_path());
    HANDLE installer = start(setup, std::wstring(L"/P /UPDATE /R /ARGS ") + token);
    bool restarted = installer != nullptr && wait_until([] { return fs::exists(record_path()); }, patience());
    std::vector<std::string> got = read_record();
    check(name, restarted && got.empty(), restarted ? "got " + show(got) : "it was not started again");
    if (installer != nullptr) {
      WaitForSingleObject(installer, static_cast<DWORD>(patience().count()));
      CloseHandle(installer);
    }
  }

  // The last four bytes of an NSIS installer are its check sum: with one of
  // them changed the installer refuses to run, unless its engine was told
  // /NCRC.
  const std::string name = "a damaged installer handed /NCRC as the program's argument still refuses to run";
  fs::path damaged = setup.parent_path() / L"damaged-setup.exe";
  std::error_code ec;
  fs::copy_file(setup, damaged, fs::copy_options::overwrite_existing, ec);
  {
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(-1, std::ios::end);
    char last = 0;
    file.get(last);
    file.seekp(-1, std::ios::end);
    file.put(static_cast<char>(last ^ 0x5A));
  }
  if (!program_up()) {
    check(name, false, "the program did not start");
    return;
  }
  fs::remove(record_path());
  try {
    system_installer().launch(installer_command(InstallerKind::nsis, damaged.string(), true, {"/NCRC"}, ""));
  } catch (const std::exception& e) {
    check(name, false, e.what());
    return;
  }
  std::string seen;
  Shown error;
  bool refused = wait_window_with(L"integrity", patience(), &error, &seen);
  check(name, refused, seen);
  if (refused) PostMessageW(error.window, WM_CLOSE, 0, 0);
  end_processes(L"damaged-setup.exe");
}

// --- while the program runs ---

// Waits for the installer's page to end and reports its title: the run gave
// up, and must say so.
void check_gave_up(const std::string& name, HWND window) {
  std::wstring title;
  wait_until(
      [&] {
        title = text_of(window);
        return says_completed(title) || has(title, kGaveUp);
      },
      patience());
  std::wstring texts;
  for (const auto& w : shown_windows()) {
    if (w.window == window) texts = w.texts;
  }
  check(name + ": the window does not call it completed and says nothing was changed",
        has(title, kGaveUp) && !says_completed(title) && has(texts, kStillRunning),
        win::narrow(title) + " / " + win::narrow(texts));
}

// Closes the page that stays after giving up and reports the exit code.
void close_and_check_exit(const std::string& name, HWND window, HANDLE process) {
  press(window, IDCANCEL);
  long code = exit_code_of(process);
  check(name + ": ends with exit code 2", code == 2, exit_text(code));
}

// The page that stays after giving up closes with "Kapat" too, ending the
// run with exit code 2.
void close_with_kapat_and_check_exit(const std::string& name, HWND window, HANDLE process) {
  HWND close = GetDlgItem(window, IDOK);
  std::wstring label;
  for (wchar_t c : text_of(close)) {
    if (c != L'&') label += c;
  }
  check(name + ": the page offers \"Kapat\"", IsWindowEnabled(close) && label == L"Kapat",
        "\"" + win::narrow(label) + (IsWindowEnabled(close) ? "\" enabled" : "\" disabled"));
  press(window, IDOK);
  long code = exit_code_of(process);
  check(name + ": \"Kapat\" ends it with exit code 2", code == 2, exit_text(code));
}

// An install or uninstall started by hand: its first page, where the next
// button starts the work, which asks at once to close the program; the answer
// Cancel gives up. The page that stays, or null.
HWND asked_at_once(const std::string& name, bool started) {
  Shown page;
  std::string seen;
  if (!started || !wait_window_with(L"Ulmora", patience(), &page, &seen)) {
    check(name + ": shows its first page", false, seen);
    return nullptr;
  }
  // The line under the pages names the program, not the tool that made it.
  check(name + ": its pages name Ulmora " + win::narrow(g_version) + ", not the tool that made them",
        has(page.texts, L"Ulmora " + g_version) && !has(page.texts, L"Nullsoft"), win::narrow(page.texts));
  press(page.window, IDOK);
  Shown question;
  bool asked =
      wait_window([](const Shown& w) { return has(w.texts, kAsk); }, std::chrono::seconds(30), &question, &seen);
  check(name + ": asks at once to close the program", asked, seen);
  if (asked) {
    // The box's buttons speak the language of Windows: the question must
    // make sense whatever they are called.
    std::wstring message = question.texts.substr(question.texts.find(kAsk));
    message = message.substr(0, message.find(L'\n'));
    std::wstring named;
    for (const auto& button : kButtonNames) {
      if (has(message, button)) named += button + L" ";
    }
    std::wstring buttons = button_texts(question.window);
    for (std::size_t at = 0, end; at < buttons.size(); at = end + 1) {
      end = buttons.find(L'\n', at);
      std::wstring button = buttons.substr(at, end - at);
      if (!button.empty() && has(message, button)) named += button + L" ";
    }
    check(name + ": the question names none of its buttons", named.empty(),
          "names " + win::narrow(named) + "; buttons " + win::narrow(buttons));
    press(question.window, IDCANCEL);
    check_gave_up(name, page.window);
  }
  return page.window;
}

void while_running(const fs::path& setup) {
  const fs::path dir = install_dir();
  const fs::path program = dir / L"ulmora.exe";
  auto unchanged = [&](const std::string& name, std::uintmax_t size, fs::file_time_type time) {
    std::error_code ec;
    check(name + ": nothing is changed",
          fs::file_size(program, ec) == size && fs::last_write_time(program, ec) == time && program_up(),
          "the program's file was replaced or removed");
  };
  if (!program_up()) {
    check("the program runs", false, "it did not start");
    return;
  }
  const std::uintmax_t size = fs::file_size(program);
  const fs::file_time_type time = fs::last_write_time(program);

  // An install started by hand: the folder page, then a question at once.
  {
    const std::string name = "an install started by hand while the program runs";
    HANDLE installer = start(setup);
    HWND page = asked_at_once(name, installer != nullptr);
    if (page != nullptr) close_and_check_exit(name, page, installer);
    let_go(installer);
    unchanged(name, size, time);
  }

  // The same, its page closed with "Kapat".
  {
    const std::string name = "an install started by hand that gave up";
    HANDLE installer = start(setup);
    Shown page;
    std::string seen;
    if (installer != nullptr && wait_window_with(L"Ulmora", patience(), &page, &seen)) {
      press(page.window, IDOK);
      Shown question;
      if (wait_window([](const Shown& w) { return has(w.texts, kAsk); }, std::chrono::seconds(30), &question, &seen)) {
        press(question.window, IDCANCEL);
        wait_until([&] { return has(text_of(page.window), kGaveUp); }, patience());
        close_with_kapat_and_check_exit(name, page.window, installer);
      } else {
        check(name + ": asks", false, seen);
      }
    } else {
      check(name + ": shows its first page", false, seen);
    }
    let_go(installer);
    unchanged(name, size, time);
  }

  // An update told to stop waiting: "Vazgeç" ends it at once with exit code
  // 2, nothing changed.
  {
    const std::string name = "an update told to stop waiting";
    std::error_code ec;
    fs::remove(setup_log_path(), ec);
    HANDLE installer = start(setup, L"/P /UPDATE");
    Shown page;
    std::string seen;
    bool said = installer != nullptr && wait_window_with(L"Ulmora", patience(), &page, &seen) &&
                wait_window([&](const Shown& w) { return w.window == page.window && has(w.texts, kWaiting); },
                            std::chrono::seconds(20), nullptr, &seen);
    if (said) {
      bool enabled = wait_until([&] { return IsWindowEnabled(GetDlgItem(page.window, IDCANCEL)) != FALSE; },
                                std::chrono::seconds(10));
      check(name + ": \"Vazgeç\" works while it waits", enabled, "the button is off");
      press(page.window, IDCANCEL);
      // Well within the minute it would otherwise wait.
      long code = exit_code_of(installer, std::chrono::seconds(30));
      check(name + ": ends at once with exit code 2", code == 2, exit_text(code));
      check(name + ": says so in its log", has(setup_log(), kStillRunning), "not in the log");
    } else {
      check(name + ": says that it waits", false, seen);
    }
    let_go(installer);
    unchanged(name, size, time);
  }

  // The uninstaller started by hand: its confirmation, then a question at
  // once. It runs from a copy of itself, so it is found by its window.
  {
    const std::string name = "an uninstall started by hand while the program runs";
    HANDLE first = start(dir / L"uninstall.exe");
    if (first != nullptr) CloseHandle(first);
    HWND page = asked_at_once(name, first != nullptr);
    if (page != nullptr) {
      press(page, IDCANCEL);
      wait_until([&] { return !IsWindow(page); }, patience());
    }
    // The copy's name: NSIS 3's, and NSIS 2's.
    end_processes(L"Un_A.exe");
    end_processes(L"Au_.exe");
    unchanged(name, size, time);
  }

  // The update: says at once that it waits, and gives up after a minute.
  {
    const std::string name = "an update while the program keeps running";
    HANDLE installer = start(setup, L"/P /UPDATE");
    Shown page;
    std::string seen;
    bool paged = wait_window_with(L"Ulmora", patience(), &page, &seen);
    if (!paged || installer == nullptr) {
      check(name + ": shows its progress", false, seen);
    } else {
      bool said = wait_window([&](const Shown& w) { return w.window == page.window && has(w.texts, kWaiting); },
                              std::chrono::seconds(20), nullptr, &seen);
      check(name + ": says at once that it waits for the program to close", said, seen);
      // Giving up takes the installer's minute of waiting.
      wait_until([&] { return has(text_of(page.window), kGaveUp) || says_completed(text_of(page.window)); },
                 patience());
      check_gave_up(name, page.window);
      close_and_check_exit(name, page.window, installer);
    }
    if (installer != nullptr) CloseHandle(installer);
    unchanged(name, size, time);
  }
}

// --- the uninstall entry and one installation per user ---

fs::path shortcut_path() {
  PWSTR programs = nullptr;
  SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &programs);
  fs::path path = fs::path(programs) / L"Ulmora.lnk";
  CoTaskMemFree(programs);
  return path;
}

// The program a shortcut starts, or "" when there is no shortcut.
std::wstring shortcut_target(const fs::path& lnk) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return L"";
  }
  std::wstring target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
      target = path;
    }
    file->Release();
  }
  link->Release();
  return target;
}

// Runs a command line and waits for it; its exit code, or -1 when it did
// not end within the limit (then it is ended).
long run_command(const std::wstring& command, std::chrono::milliseconds limit) {
  std::wstring line = command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return -1;
  }
  CloseHandle(info.hThread);
  long code = exit_code_of(info.hProcess, limit);
  CloseHandle(info.hProcess);
  return code;
}

bool same_path(const std::wstring& a, const fs::path& b) { return _wcsicmp(a.c_str(), b.wstring().c_str()) == 0; }

// What an installation at `dir` leaves: its files, the entry naming it and
// the shortcut to its program. "" when all are there.
std::string missing_installation(const fs::path& dir) {
  std::string missing;
  for (const wchar_t* file : {L"ulmora.exe", L"WebView2Loader.dll", L"uninstall.exe"}) {
    if (!fs::exists(dir / file)) missing += win::narrow(file) + " ";
  }
  if (!same_path(install_location(), dir)) missing += "the entry (it names " + win::narrow(install_location()) + ") ";
  if (!same_path(shortcut_target(shortcut_path()), dir / L"ulmora.exe")) {
    missing += "the shortcut (to " + win::narrow(shortcut_target(shortcut_path())) + ") ";
  }
  return missing;
}

// What a folder holds, and what runs: what a folder that should have gone
// was left with.
std::string listing(const fs::path& dir) {
  std::string out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) out += entry.path().filename().string() + " ";
  out += "(running:";
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    out += " " + win::narrow(entry.szExeFile);
  }
  CloseHandle(snapshot);
  return out + ")";
}

// The folder is gone; the uninstaller's file goes right after its run ends.
bool gone(const fs::path& dir) {
  return wait_until([&] { return !fs::exists(dir); }, patience());
}

void same_folder(const fs::path& setup);
void unusable_and_failed(const fs::path& setup);
void cut_off(const fs::path& setup);
void command_characters(const fs::path& setup);
void command_line_folders(const fs::path& setup);
void one_run_at_a_time(const fs::path& setup);
void version_block(const fs::path& setup);
void clear_installation();

// What the temporary folder holds, but the installer's log.
std::vector<fs::path> temp_entries() {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(setup_log_path().parent_path(), ec)) {
    if (entry.path() != setup_log_path()) entries.push_back(entry.path());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// What the temporary folder holds that it did not hold `before`, once what
// a run started there (the uninstaller's copy) has had its time to go: ""
// when nothing.
std::string temp_left_since(const std::vector<fs::path>& before) {
  std::vector<fs::path> after;
  wait_until(
      [&] {
        after = temp_entries();
        return after == before;
      },
      patience());
  std::string left;
  for (const auto& entry : after) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) left += entry.string() + " ";
  }
  return left;
}

// Runs `run` while a thread reads the uninstall entry over and over, as a
// run cut off at any moment would leave it: "" when every read found an
// entry naming a folder that holds the program, else what one found.
std::string watch_entry(const std::function<void()>& run) {
  std::atomic<bool> done{false};
  std::string seen;
  std::thread watcher([&] {
    while (!done && seen.empty()) {
      std::wstring location = install_location();
      if (location.empty()) {
        seen = "no entry";
      } else if (!fs::exists(fs::path(location) / L"ulmora.exe") && install_location() == location) {
        seen = "an entry naming " + win::narrow(location) + ", which holds no program";
      }
    }
  });
  run();
  done = true;
  watcher.join();
  return seen;
}

void quiet(const fs::path& setup) {
  const fs::path dir = install_dir();
  if (!program_up()) {
    check("the program runs", false, "it did not start");
    return;
  }
  const std::wstring quiet_uninstall = entry_value(L"QuietUninstallString");
  check("the entry has a quiet uninstall", !quiet_uninstall.empty(), "none");
  {
    const std::string name = "the quiet uninstall while the program runs";
    const std::uintmax_t size = fs::file_size(dir / L"ulmora.exe");
    std::error_code ec;
    fs::remove(setup_log_path(), ec);
    long code = run_command(quiet_uninstall, patience());
    check(name + ": ends with exit code 2", code == 2, exit_text(code));
    check(name + ": says so in its log", has(setup_log(), kStillRunning), "not in the log");
    std::string missing = missing_installation(dir);
    check(name + ": changes nothing",
          missing.empty() && fs::file_size(dir / L"ulmora.exe", ec) == size && running(L"ulmora.exe"),
          missing.empty() ? "the program was replaced or ended" : "missing " + missing);
  }
  {
    const std::string name = "the quiet uninstall once the program has ended";
    end_processes(L"ulmora.exe");
    const std::vector<fs::path> temp_before = temp_entries();
    long code = run_command(quiet_uninstall, patience());
    check(name + ": ends with exit code 0", code == 0, exit_text(code));
    bool entry_left = !install_location().empty(), shortcut_left = fs::exists(shortcut_path());
    bool program_left = fs::exists(dir / L"ulmora.exe") || fs::exists(dir / L"WebView2Loader.dll");
    check(name + ": the program, the entry and the shortcut are gone when it ends",
          !entry_left && !shortcut_left && !program_left,
          std::string(entry_left ? "the entry " : "") + (shortcut_left ? "the shortcut " : "") +
              (program_left ? "the program's files" : ""));
    check(name + ": the folder goes with the uninstaller", gone(dir), "the folder stays with " + listing(dir));
    std::string left = temp_left_since(temp_before);
    check(name + ": leaves nothing in the temporary folder", left.empty(), "left " + left);
  }

  // Installed, then installed into another folder whose parents do not
  // exist: one installation, the second.
  const fs::path second_root = L"C:\\ulmora-second";
  const fs::path second = second_root / L"deep" / L"Ulmora";
  std::error_code ec;
  fs::remove_all(second_root, ec);
  {
    const std::string name = "an install into a second folder";
    long first = run_command(L"\"" + setup.wstring() + L"\" /S", patience());
    long again = -1;
    std::string seen = watch_entry(
        [&] { again = run_command(L"\"" + setup.wstring() + L"\" /S /D=" + second.wstring(), patience()); });
    check(name + ": both installs end with exit code 0", first == 0 && again == 0,
          std::to_string(first) + ", " + std::to_string(again));
    check(name + ": at every moment an entry names a whole installation", seen.empty(), seen);
    std::string missing = missing_installation(second);
    check(name + ": the second is the listed installation", missing.empty(), "missing " + missing);
    check(name + ": the first is removed", !fs::exists(dir), "its folder stays");
  }

  // A copy of the installation elsewhere, uninstalled quietly in place: it
  // goes, and the listed installation keeps its entry and shortcut.
  {
    const std::string name = "another folder's uninstaller";
    const fs::path copy = L"C:\\ulmora-copy\\Ulmora";
    fs::remove_all(copy.parent_path(), ec);
    fs::create_directories(copy, ec);
    for (const wchar_t* file : {L"ulmora.exe", L"WebView2Loader.dll", L"uninstall.exe"}) {
      fs::copy_file(second / file, copy / file, ec);
    }
    long code = run_command(L"\"" + (copy / L"uninstall.exe").wstring() + L"\" /S _?=" + copy.wstring(), patience());
    check(name + ": removes its own folder", code == 0 && gone(copy),
          exit_text(code) + (fs::exists(copy) ? ", the folder stays" : ""));
    std::string missing = missing_installation(second);
    check(name + ": leaves the listed installation's entry and shortcut", missing.empty(), "missing " + missing);
    fs::remove_all(copy.parent_path(), ec);
  }

  {
    const std::string name = "the second folder's quiet uninstall";
    long code = run_command(entry_value(L"QuietUninstallString"), patience());
    check(name + ": ends with exit code 0 and removes the installation",
          code == 0 && install_location().empty() && !fs::exists(shortcut_path()) && gone(second), exit_text(code));
    check(name + ": removes the empty parents the installer made", gone(second_root),
          fs::exists(second_root / L"deep") ? "deep stays" : "ulmora-second stays");
  }
  fs::remove_all(second_root, ec);
  command_characters(setup);

  same_folder(setup);
  unusable_and_failed(setup);
  cut_off(setup);
  command_line_folders(setup);
  one_run_at_a_time(setup);
  version_block(setup);
}

long install(const fs::path& setup, const std::wstring& args) {
  return run_command(L"\"" + setup.wstring() + L"\" /S" + (args.empty() ? L"" : L" " + args),
                     std::chrono::seconds(180));
}

// A folder whose name holds what the command processor reads as a command
// separator or a variable (&, !): the uninstaller's copy that removes its
// file afterwards is handed the folder as it is, and nothing is left behind.
void command_characters(const fs::path& setup) {
  const std::string name = "the quiet uninstall of a folder named with & and !";
  const fs::path root = L"C:\\ulmora-a&b !x!";
  const fs::path dir = root / L"Ulmora";
  std::error_code ec;
  fs::remove_all(root, ec);
  long first = install(setup, L"/D=" + dir.wstring());
  std::string missing = missing_installation(dir);
  check(name + ": the install into it ends with exit code 0 and lists it", first == 0 && missing.empty(),
        exit_text(first) + (missing.empty() ? "" : ", missing " + missing));
  const std::vector<fs::path> temp_before = temp_entries();
  long code = run_command(entry_value(L"QuietUninstallString"), patience());
  check(name + ": ends with exit code 0 and removes the entry", code == 0 && install_location().empty(),
        exit_text(code));
  check(name + ": the folder and the parent it made go", gone(root), "left " + listing(dir));
  std::string left = temp_left_since(temp_before);
  check(name + ": leaves nothing in the temporary folder", left.empty(), "left " + left);
  fs::remove_all(root, ec);
  clear_installation();
}

fs::path setup_log_path() {
  wchar_t temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  return fs::path(std::wstring(temp, n)) / L"Ulmora-setup.log";
}

// Removes whatever installation there is, entry, shortcut and the
// installer's log included.
void clear_installation() {
  std::error_code ec;
  fs::remove(setup_log_path(), ec);
  // Only a folder inside the prefix's own drive: an installer that took a
  // folder it was never given (the current folder, on the host's drive) must
  // not have the check remove it.
  const std::wstring location = install_location();
  if (location.size() > 3 && _wcsnicmp(location.c_str(), L"C:\\", 3) == 0) fs::remove_all(location, ec);
  fs::remove_all(install_dir(), ec);
  RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  fs::remove(shortcut_path(), ec);
}

// The run's log, which the installer writes in UTF-16.
std::wstring setup_log() {
  std::ifstream in(setup_log_path(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

std::wstring forward_slashes(std::wstring path) {
  for (auto& c : path) {
    if (c == L'\\') c = L'/';
  }
  return path;
}

// The folder of the installation, written in other ways than its own: the
// install over it keeps its files, and the entry and the shortcut name it.
void same_folder(const fs::path& setup) {
  const fs::path dir = install_dir();
  const std::wstring programs = dir.parent_path().wstring();
  wchar_t drive[8] = L"";
  DWORD n = GetEnvironmentVariableW(L"ULMORA_SECOND_DRIVE", drive, 8);
  struct Spelling {
    const char* name;
    std::wstring folder;
  };
  std::vector<Spelling> spellings = {
      {"with .", programs + L"\\.\\Ulmora"},
      {"with x\\..", programs + L"\\x\\..\\Ulmora"},
      {"with \\\\?\\", L"\\\\?\\" + programs + L"\\Ulmora"},
      {"with \\\\.\\", L"\\\\.\\" + programs + L"\\Ulmora"},
      {"with forward slashes", forward_slashes(programs + L"\\Ulmora")},
      {"with a closing backslash", programs + L"\\Ulmora\\"},
      {"with two closing backslashes", programs + L"\\Ulmora\\\\"},
      {"with a closing blank", programs + L"\\Ulmora "},
  };
  const std::size_t textual = spellings.size();
  spellings.push_back({"through a second drive letter", std::wstring(drive, n > 0 && n < 8 ? n : 0) + L"\\Ulmora"});
  for (const auto& spelling : spellings) {
    const std::string name = std::string("an install into the same folder written ") + spelling.name;
    clear_installation();
    long first = install(setup, L"");
    if (first != 0 || !fs::exists(dir / L"ulmora.exe")) {
      check(name + ": the first install", false, exit_text(first));
      continue;
    }
    if (n == 0 && &spelling == &spellings.back()) {
      check(name + ": the suite names the drive", false, "ULMORA_SECOND_DRIVE is not set");
      continue;
    }
    // The drive is the suite's doing: it must reach the installation.
    if (&spelling == &spellings.back() && !fs::exists(spelling.folder + L"\\ulmora.exe")) {
      check(name + ": names the installation folder", false, win::narrow(spelling.folder) + " holds no program");
      continue;
    }
    long again = install(setup, L"/D=" + spelling.folder);
    std::string missing = missing_installation(dir);
    check(name + ": keeps the installation, listed in its plain form", again == 0 && missing.empty(),
          exit_text(again) + (missing.empty() ? "" : ", missing " + missing));
  }
  // A first install told the folder in such a text lists it in the plain one.
  for (std::size_t i = 0; i < textual; ++i) {
    const std::string name = std::string("a first install into a folder written ") + spellings[i].name;
    clear_installation();
    const auto started = Clock::now();
    long code = install(setup, L"/D=" + spellings[i].folder);
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    std::string missing = missing_installation(dir);
    check(name + ": lists it in its plain form", code == 0 && missing.empty(),
          exit_text(code) + (missing.empty() ? ""
                                             : ", missing " + missing + " after " + std::to_string(took) + " s " +
                                                   listing(dir.parent_path())));
  }

  // Installed into C:\Eski\Dal\Ulmora (two parents made), C:\Eski removed
  // by hand, then installed into C:\Kendi\Ulmora, whose parent is the
  // user's own: the uninstall leaves C:\Kendi.
  {
    const std::string name = "a count of made parents whose folder has gone";
    const fs::path old_root = L"C:\\Eski", own = L"C:\\Kendi";
    std::error_code ec;
    clear_installation();
    fs::remove_all(old_root, ec);
    fs::remove_all(own, ec);
    long first = install(setup, L"/D=" + (old_root / L"Dal" / L"Ulmora").wstring());
    fs::remove_all(old_root, ec);
    fs::create_directory(own, ec);
    long again = install(setup, L"/D=" + (own / L"Ulmora").wstring());
    long removed = run_command(entry_value(L"QuietUninstallString"), std::chrono::seconds(180));
    bool own_kept = gone(own / L"Ulmora") && fs::is_directory(own);
    check(name + ": the uninstall keeps the user's own parent folder",
          first == 0 && again == 0 && removed == 0 && own_kept,
          "exit codes " + std::to_string(first) + ", " + std::to_string(again) + ", " + std::to_string(removed) +
              (own_kept ? "" : "; C:\\Kendi was removed"));
    fs::remove_all(own, ec);
  }
  clear_installation();
}

// Folders that cannot be used and files that cannot be written: the run
// says so in its exit code and its log.
void unusable_and_failed(const fs::path& setup) {
  const fs::path dir = install_dir();
  const fs::path file = L"C:\\ulmora-file";
  std::error_code ec;
  std::ofstream(file).put('x');
  struct Unusable {
    const char* name;
    std::wstring folder;
    std::wstring why;  // as the log says it
    fs::path made;     // what the run would have had to make, which it leaves unmade
  };
  const fs::path con_root = L"C:\\ulmora-con";
  fs::remove_all(con_root, ec);
  const Unusable rows[] = {
      {"whose parent is a file", file.wstring() + L"\\Ulmora", L"üst klasörü " + file.wstring() + L" bir dosya", {}},
      {"that is a file", file.wstring(), L"bu adda bir dosya var", {}},
      {"that is a drive's root", L"C:\\", L"bir sürücünün kök klasörü", {}},
      {"on a drive that does not exist", L"Q:\\Ulmora", L"sürücüsü ya da paylaşımı yok", {}},
      {"that cannot be made", (con_root / L"CON" / L"Ulmora").wstring(), L"klasör oluşturulamıyor", con_root},
  };
  for (const auto& row : rows) {
    const std::string name = std::string("a quiet install into a folder ") + row.name;
    clear_installation();
    long code = install(setup, L"/D=" + row.folder);
    bool nothing = !fs::exists(dir) && install_location().empty() && !fs::exists(shortcut_path());
    bool unmade = row.made.empty() || !fs::exists(row.made);
    check(name + ": installs nothing, makes nothing and ends with exit code 3", code == 3 && nothing && unmade,
          exit_text(code) + (nothing ? "" : ", installed into " + win::narrow(install_location())) +
              (unmade ? "" : ", " + row.made.string() + " was made"));
    check(name + ": says so and why in its log", has(setup_log(), L"kurulamaz: " + row.folder + L" (" + row.why + L")"),
          "the log says " + win::narrow(setup_log()));
  }
  fs::remove(file, ec);
  fs::remove_all(con_root, ec);

  // A file of the program that cannot be written (a folder stands in its
  // place): the run fails, and says which folder.
  {
    const std::string name = "an install that cannot write the program's files";
    clear_installation();
    fs::create_directories(dir / L"WebView2Loader.dll", ec);
    long code = install(setup, L"");
    check(name + ": ends with exit code 4 and lists nothing", code == 4 && install_location().empty(),
          exit_text(code) + ", entry " + win::narrow(install_location()));
    check(name + ": says so in its log, naming the file, why, and that nothing was installed",
          has(setup_log(), (dir / L"WebView2Loader.dll").wstring() +
                               L" yazılamadı (onun yerinde aynı adda bir klasör var). Hiçbir şey kurulmadı."),
          "the log says " + win::narrow(setup_log()));
  }

  // The listed folder on a share that does not answer: it may be this one
  // or another, so it is kept, and the run says so.
  {
    const std::string name = "an install whose listed folder cannot be asked";
    const std::wstring share = L"\\\\127.0.0.1\\ulmora-none\\Ulmora";
    clear_installation();
    long first = install(setup, L"");
    RegSetKeyValueW(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation", REG_SZ, share.c_str(),
                    static_cast<DWORD>((share.size() + 1) * sizeof(wchar_t)));
    long code = install(setup, L"");
    std::string missing = missing_installation(dir);
    check(name + ": installs, keeps it and ends with exit code 5", first == 0 && code == 5 && missing.empty(),
          exit_text(code) + (missing.empty() ? "" : ", missing " + missing));
    check(name + ": says so in its log", has(setup_log(), share), "not in the log");
  }
  clear_installation();
}

// An update that fails half-way, and what a run cut off half-way left.
void cut_off(const fs::path& setup) {
  const fs::path dir = install_dir();
  std::error_code ec;

  // Another program holds the loader, so that the update can neither
  // replace nor move it: the listed installation stays at its older version
  // (a program with bytes after it, which Windows starts all the same, an
  // older uninstaller, the entry of an older version), and it still starts.
  {
    const std::string name = "an update that cannot write one of the program's files";
    clear_installation();
    long first = install(setup, L"");
    { std::ofstream(dir / L"ulmora.exe", std::ios::app | std::ios::binary) << "older"; }
    const std::uintmax_t program_size = fs::file_size(dir / L"ulmora.exe", ec);
    const auto uninstaller_time = fs::last_write_time(dir / L"uninstall.exe", ec) - std::chrono::hours(24 * 400);
    fs::last_write_time(dir / L"uninstall.exe", uninstaller_time, ec);
    const std::wstring older = L"0.0.1";
    RegSetKeyValueW(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion", REG_SZ, older.c_str(),
                    static_cast<DWORD>((older.size() + 1) * sizeof(wchar_t)));
    HANDLE held = CreateFileW((dir / L"WebView2Loader.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    long code = install(setup, L"");
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    std::string changed;
    if (fs::file_size(dir / L"ulmora.exe", ec) != program_size) changed += "ulmora.exe ";
    auto time = fs::last_write_time(dir / L"uninstall.exe", ec);
    if (time - uninstaller_time > std::chrono::minutes(1) || uninstaller_time - time > std::chrono::minutes(1)) {
      changed += "uninstall.exe ";
    }
    if (entry_value(L"DisplayVersion") != older) changed += "the entry's version ";
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::wstring file = entry.path().filename().wstring();
      if (file != L"ulmora.exe" && file != L"WebView2Loader.dll" && file != L"uninstall.exe") {
        changed += "left " + entry.path().filename().string() + " ";
      }
    }
    std::string missing = missing_installation(dir);
    check(name + ": ends with exit code 4 and leaves the listed installation as it was",
          held != INVALID_HANDLE_VALUE && first == 0 && code == 4 && changed.empty() && missing.empty(),
          exit_text(code) + (changed.empty() ? "" : ", changed " + changed) +
              (missing.empty() ? "" : ", missing " + missing));
    const std::wstring log = setup_log();
    check(
        name + ": the log names the file, why, and that the previous installation was kept",
        has(log, (dir / L"WebView2Loader.dll").wstring() + L" yazılamadı (dosya başka bir programca açık tutuluyor") &&
            has(log, L"Önceki kurulum olduğu gibi korundu."),
        "the log says " + win::narrow(log));
    check(name + ": the listed installation's program still starts", program_up(), "it did not start");
    end_processes(L"ulmora.exe");
    long again = install(setup, L"");
    check(
        name + ": once the file is free, the update completes",
        again == 0 && fs::file_size(dir / L"ulmora.exe", ec) != program_size && entry_value(L"DisplayVersion") != older,
        exit_text(again) + ", version " + win::narrow(entry_value(L"DisplayVersion")));
  }

  // A move cut off half-way: both folders hold the program, the entry names
  // one of them and the move's two folders. The next install leaves one
  // installation, listed, and no copy that no entry names.
  const fs::path moved_root = L"C:\\ulmora-moved";
  const fs::path moved = moved_root / L"Ulmora";
  auto set = [](const wchar_t* value, const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kUninstallKey, value, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  };
  // A fresh installation in the listed folder, a whole copy of it in the new
  // one, and the entry naming the move between them; the install's exit code.
  auto cut_off_move = [&] {
    clear_installation();
    fs::remove_all(moved_root, ec);
    long first = install(setup, L"");
    fs::create_directories(moved, ec);
    for (const wchar_t* file : {L"ulmora.exe", L"WebView2Loader.dll", L"uninstall.exe"}) {
      fs::copy_file(dir / file, moved / file, ec);
    }
    set(L"Moving", L"0|" + dir.wstring() + L"|1|" + moved.wstring());
    return first;
  };
  for (bool switched : {false, true}) {
    const std::string name =
        std::string("a move cut off ") + (switched ? "after" : "before") + " the entry named the new folder";
    long first = cut_off_move();
    if (switched) set(L"InstallLocation", moved.wstring());
    long code = install(setup, L"");
    const fs::path& listed = switched ? moved : dir;
    const fs::path& copy = switched ? dir : moved_root;
    std::string missing = missing_installation(listed);
    bool copy_left = fs::exists(copy), moving_left = !entry_value(L"Moving").empty();
    check(name + ": the next install leaves the listed installation alone",
          first == 0 && code == 0 && missing.empty() && !copy_left && !moving_left,
          exit_text(code) + (missing.empty() ? "" : ", missing " + missing) +
              (copy_left ? ", " + copy.string() + " stays" : "") +
              (moving_left ? ", the entry still names a move" : ""));
  }
  fs::remove_all(moved_root, ec);

  // The same cut off while the entry's values named both folders, some the
  // one, some the other: the uninstall the entry names removes both copies,
  // the entry and the shortcut.
  for (bool location_moved : {true, false}) {
    const std::string name = std::string("the uninstall of a move cut off while the entry named the new folder ") +
                             (location_moved ? "as its location only" : "in its uninstall strings only");
    long first = cut_off_move();
    if (location_moved) {
      set(L"InstallLocation", moved.wstring());
    } else {
      set(L"UninstallString", L"\"" + (moved / L"uninstall.exe").wstring() + L"\"");
      set(L"QuietUninstallString", L"\"" + (moved / L"uninstall.exe").wstring() + L"\" /S _?=" + moved.wstring());
    }
    const std::vector<fs::path> temp_before = temp_entries();
    long code = run_command(entry_value(L"QuietUninstallString"), patience());
    bool both_gone = gone(dir) && gone(moved_root);
    temp_left_since(temp_before);
    bool entry_left = !install_location().empty(), shortcut_left = fs::exists(shortcut_path());
    check(name + ": removes both copies, the entry and the shortcut (exit code 0)",
          first == 0 && code == 0 && both_gone && !entry_left && !shortcut_left,
          exit_text(code) + (fs::exists(dir) ? ", left " + listing(dir) : "") +
              (fs::exists(moved_root) ? ", " + moved_root.string() + " stays" : "") +
              (entry_left ? ", the entry stays" : "") + (shortcut_left ? ", the shortcut stays" : ""));
  }
  fs::remove_all(moved_root, ec);

  // A run cut off while its mark was in the folder, or before the files it
  // wrote were moved in: the next install removes the mark, and the
  // uninstall removes the folder whatever of that was left.
  {
    const std::string name = "what a run cut off left in the folder";
    const fs::path mark = dir / L"Ulmora-mark-{9B1DEB4D-3B7D-4BAD-9BDD-2B0D7B3DCB6D}.tmp";
    clear_installation();
    long first = install(setup, L"");
    std::ofstream(mark).put('x');
    long again = install(setup, L"");
    bool mark_removed = !fs::exists(mark);
    std::ofstream(mark).put('x');
    std::ofstream(dir / L"ulmora.exe.Ulmora-new").put('x');
    long removed = run_command(entry_value(L"QuietUninstallString"), patience());
    check(name + ": the next install removes the mark", first == 0 && again == 0 && mark_removed,
          exit_text(again) + (mark_removed ? "" : ", the mark stays"));
    check(name + ": the uninstall removes the folder", removed == 0 && gone(dir),
          exit_text(removed) + (fs::exists(dir) ? ", the folder stays with " + listing(dir) : ""));
  }
  clear_installation();
}

// The folder as deployment tools write it on the command line, and folders
// written so that Windows cannot make them: installed into as written, or
// refused with exit code 3, nothing made, and a log line that names the
// folder as it was written and why.
void command_line_folders(const fs::path& setup) {
  const fs::path dir = install_dir();
  const fs::path root = L"C:\\ulmora apps";
  const std::wstring folder = (root / L"Ulmora").wstring();
  std::error_code ec;
  struct Taken {
    const char* name;
    std::wstring args;
  };
  const Taken taken[] = {
      {"bare", L"/D=" + folder},
      {"with the whole token quoted", L"\"/D=" + folder + L"\""},
      {"with the whole token quoted, another option after it", L"\"/D=" + folder + L"\" /P"},
      {"with its value quoted", L"/D=\"" + folder + L"\""},
  };
  for (const auto& row : taken) {
    const std::string name = std::string("a quiet install into a folder with a blank written ") + row.name;
    clear_installation();
    fs::remove_all(root, ec);
    long code = install(setup, row.args);
    std::string missing = missing_installation(root / L"Ulmora");
    check(name + ": installs there and ends with exit code 0", code == 0 && missing.empty() && !fs::exists(dir),
          exit_text(code) + (missing.empty() ? "" : ", missing " + missing) +
              (fs::exists(dir) ? ", installed into the default folder" : ""));
  }
  clear_installation();
  fs::remove_all(root, ec);

  const fs::path made = L"C:\\ulmora-x";
  const fs::path file = L"C:\\ulmora-file";
  std::ofstream(file).put('x');
  struct Refused {
    const char* name;
    std::wstring args;
    std::wstring said;  // what the log says, the folder as written first
  };
  const std::wstring bad = L"adında Windows'un klasör adlarında kabul etmediği bir karakter var: ";
  const std::wstring x = made.wstring();
  const Refused refused[] = {
      {"with |", L"/D=" + x + L"\\a|b\\Ulmora", x + L"\\a|b\\Ulmora (" + bad + L"|)"},
      {"with *", L"/D=" + x + L"\\a*b\\Ulmora", x + L"\\a*b\\Ulmora (" + bad + L"*)"},
      {"with ?", L"/D=" + x + L"\\a?b\\Ulmora", x + L"\\a?b\\Ulmora (" + bad + L"?)"},
      {"with <", L"/D=" + x + L"\\a<b\\Ulmora", x + L"\\a<b\\Ulmora (" + bad + L"<)"},
      {"with >", L"/D=" + x + L"\\a>b\\Ulmora", x + L"\\a>b\\Ulmora (" + bad + L">)"},
      {"with \" inside", L"/D=" + x + L"\\a\"b\\Ulmora", x + L"\\a\"b\\Ulmora (" + bad + L"\")"},
      {"with a tab", L"/D=" + x + L"\\a\tb\\Ulmora", x + L"\\a\tb\\Ulmora (" + bad + L"sekme)"},
      {"with a colon past the drive's", L"/D=" + x + L"\\a:b\\Ulmora", x + L"\\a:b\\Ulmora (" + bad + L":)"},
      {"with a quote that is not closed", L"\"/D=" + x + L"\\Ulmora",
       x + L"\\Ulmora (açılan tırnak işareti kapanmıyor)"},
      {"twice", L"\"/D=" + x + L"\\a\" /D=" + x + L"\\b", L"ikinci bir /D= daha var"},
      {"as a device's name", L"/D=NUL", L"NUL (Windows'ta bir aygıtın adı"},
      {"as a share's root", L"/D=\\\\127.0.0.1\\ulmora-share",
       L"\\\\127.0.0.1\\ulmora-share (bir ağ paylaşımının kök klasörü"},
      {"empty", L"/D=", L"/D= bir klasör vermiyor"},
      {"empty, quoted", L"\"/D=\"", L"/D= bir klasör vermiyor"},
      {"empty, its value quoted", L"/D=\"\"", L"/D= bir klasör vermiyor"},
      {"with its value quoted, a file", L"/D=\"" + file.wstring() + L"\"",
       file.wstring() + L" (bu adda bir dosya var)"},
  };
  for (const auto& row : refused) {
    const std::string name = std::string("a quiet install into a folder written ") + row.name;
    clear_installation();
    fs::remove_all(made, ec);
    long code = install(setup, row.args);
    bool nothing = !fs::exists(dir) && install_location().empty() && !fs::exists(made);
    check(name + ": is refused with exit code 3, nothing made", code == 3 && nothing,
          exit_text(code) + (nothing ? "" : ", installed into " + win::narrow(install_location())) +
              (fs::exists(made) ? ", " + made.string() + " was made" : ""));
    std::wstring log = setup_log();
    check(name + ": the log names the folder as written and why", has(log, row.said),
          "the log says " + win::narrow(log));
  }
  fs::remove(file, ec);
  fs::remove_all(made, ec);
  clear_installation();
}

// The name of the lock that keeps the user's runs apart.
std::wstring lock_name() {
  std::wstring name;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return name;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<char> user(size);
  LPWSTR sid = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
    name = L"Global\\Ulmora-setup-" + std::wstring(sid);
    LocalFree(sid);
  }
  CloseHandle(token);
  return name;
}

HANDLE start_command(const std::wstring& command) {
  std::wstring line = command;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

long wait_for(HANDLE process) {
  if (process == nullptr) return -1;
  long code = exit_code_of(process, patience());
  CloseHandle(process);
  return code;
}

// The program of the installation at `dir` starts (it writes its record).
bool program_starts(const fs::path& dir) {
  std::error_code ec;
  end_processes(L"ulmora.exe");
  fs::remove(record_path(), ec);
  HANDLE process = start(dir / L"ulmora.exe");
  if (process == nullptr) return false;
  CloseHandle(process);
  bool up = wait_until([] { return fs::exists(record_path()); }, patience());
  end_processes(L"ulmora.exe");
  return up;
}

std::size_t count_of(const std::wstring& text, const std::wstring& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void one_run_at_a_time(const fs::path& setup) {
  const fs::path dir = install_dir();
  const fs::path busy = L"C:\\ulmora-busy\\Ulmora";
  const std::wstring quiet_install = L"\"" + setup.wstring() + L"\" /S";
  std::error_code ec;
  const std::wstring name_of_lock = lock_name();
  check("the lock's name is the user's", !name_of_lock.empty(), "no security identifier");

  // Another run holds the lock: an install and an uninstall each wait (a
  // few seconds, as the suite shortens the wait), say so, and give up with
  // nothing changed.
  SetEnvironmentVariableW(L"ULMORA_SETUP_LOCK_WAIT", L"3");
  {
    const std::string name = "an install and an uninstall while another run holds the lock";
    clear_installation();
    fs::remove_all(busy.parent_path(), ec);
    long first = install(setup, L"");
    HANDLE lock = CreateMutexW(nullptr, TRUE, name_of_lock.c_str());
    long code = install(setup, L"/D=" + busy.wstring());
    long removed = run_command(entry_value(L"QuietUninstallString"), patience());
    const std::wstring log = setup_log();
    if (lock != nullptr) {
      ReleaseMutex(lock);
      CloseHandle(lock);
    }
    std::string missing = missing_installation(dir);
    check(name + ": both give up with exit code 6, nothing changed",
          lock != nullptr && first == 0 && code == 6 && removed == 6 && missing.empty() &&
              !fs::exists(busy.parent_path()),
          "exit codes " + std::to_string(code) + ", " + std::to_string(removed) +
              (missing.empty() ? "" : ", missing " + missing) +
              (fs::exists(busy.parent_path()) ? ", the other folder was made" : ""));
    check(name + ": each says in the log that it waited and gave up",
          count_of(log, kLockWait) == 2 && count_of(log, kLockGaveUp) == 2, "the log says " + win::narrow(log));
  }
  // A run killed while it held the lock leaves it abandoned: the next run
  // takes it at once.
  {
    const std::string name = "an install after a run killed while it held the lock";
    HANDLE lock = nullptr;
    std::thread([&] { lock = CreateMutexW(nullptr, TRUE, name_of_lock.c_str()); }).join();
    long code = install(setup, L"/D=" + busy.wstring());
    if (lock != nullptr) CloseHandle(lock);
    std::string missing = missing_installation(busy);
    check(name + ": takes the lock and installs (exit code 0)", lock != nullptr && code == 0 && missing.empty(),
          exit_text(code) + (missing.empty() ? "" : ", missing " + missing));
  }
  SetEnvironmentVariableW(L"ULMORA_SETUP_LOCK_WAIT", nullptr);
  clear_installation();
  fs::remove_all(busy.parent_path(), ec);

  // Two runs started together, a few rounds each, since which one comes
  // first differs from round to round.
  const fs::path one = L"C:\\ulmora-one\\Ulmora", two = L"C:\\ulmora-two\\Ulmora";
  for (int round = 1; round <= 3; ++round) {
    const std::string nth = " (round " + std::to_string(round) + ")";
    {
      const std::string name = "two installs into two folders at once" + nth;
      clear_installation();
      fs::remove_all(one.parent_path(), ec);
      fs::remove_all(two.parent_path(), ec);
      long first = install(setup, L"");
      HANDLE a = start_command(quiet_install + L" /D=" + one.wstring());
      HANDLE b = start_command(quiet_install + L" /D=" + two.wstring());
      long code_a = wait_for(a), code_b = wait_for(b);
      const std::wstring listed = install_location();
      const bool known = same_path(listed, one) || same_path(listed, two);
      const fs::path other = same_path(listed, one) ? two : one;
      std::string missing =
          known ? missing_installation(listed) : "an entry naming either (it names " + win::narrow(listed) + ")";
      std::string copies;
      if (fs::exists(dir)) copies += dir.string() + " ";
      if (fs::exists(other.parent_path())) copies += other.parent_path().string() + " ";
      bool starts = missing.empty() && program_starts(listed);
      check(name + ": both end with exit code 0, one whole listed installation that starts, no other copy",
            first == 0 && code_a == 0 && code_b == 0 && missing.empty() && copies.empty() && starts,
            "exit codes " + std::to_string(code_a) + ", " + std::to_string(code_b) +
                (missing.empty() ? "" : ", missing " + missing) + (copies.empty() ? "" : ", left " + copies) +
                (starts ? "" : ", the program does not start"));
    }
    {
      const std::string name = "an install and an uninstall at once" + nth;
      clear_installation();
      long first = install(setup, L"");
      const std::vector<fs::path> temp_before = temp_entries();
      HANDLE u = start_command(entry_value(L"QuietUninstallString"));
      HANDLE i = start_command(quiet_install);
      long removed = wait_for(u), installed = wait_for(i);
      // What the uninstaller's copy does once its run has ended is done.
      std::string left = temp_left_since(temp_before);
      std::string outcome;
      bool ok = first == 0 && removed == 0 && left.empty();
      if (!install_location().empty()) {
        // The uninstall came first.
        std::string missing = missing_installation(dir);
        ok = ok && installed == 0 && missing.empty() && program_starts(dir);
        outcome = "installed" + (missing.empty() ? "" : ", missing " + missing);
      } else {
        // The install came first, or could not replace the running
        // uninstaller (4); either way nothing stays.
        ok = ok && (installed == 0 || installed == 4) && gone(dir) && !fs::exists(shortcut_path());
        outcome = "uninstalled" + (fs::exists(dir) ? ", the folder stays with " + listing(dir) : "") +
                  (fs::exists(shortcut_path()) ? ", the shortcut stays" : "");
      }
      check(name + ": one whole listed installation or none, each exit code true to its run", ok,
            outcome + "; exit codes: uninstall " + std::to_string(removed) + ", install " + std::to_string(installed) +
                (left.empty() ? "" : "; left " + left));
    }
    {
      const std::string name = "two uninstalls at once" + nth;
      clear_installation();
      long first = install(setup, L"");
      const std::wstring quiet_uninstall = entry_value(L"QuietUninstallString");
      const std::vector<fs::path> temp_before = temp_entries();
      HANDLE a = start_command(quiet_uninstall);
      HANDLE b = start_command(quiet_uninstall);
      long code_a = wait_for(a), code_b = wait_for(b);
      std::string left = temp_left_since(temp_before);
      bool removed = install_location().empty() && !fs::exists(shortcut_path()) && gone(dir);
      check(name + ": both end with exit code 0, nothing stays",
            first == 0 && code_a == 0 && code_b == 0 && removed && left.empty(),
            "exit codes " + std::to_string(code_a) + ", " + std::to_string(code_b) +
                (removed ? "" : ", left " + listing(dir) + " entry " + win::narrow(install_location())) +
                (left.empty() ? "" : "; left " + left));
    }
  }
  fs::remove_all(one.parent_path(), ec);
  fs::remove_all(two.parent_path(), ec);
  clear_installation();
}

// The installer's version block speaks Turkish.
void version_block(const fs::path& setup) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(setup.c_str(), &handle);
  std::vector<char> data(size);
  struct Translation {
    WORD language, codepage;
  }* translation = nullptr;
  UINT length = 0;
  std::wstring copyright;
  bool read =
      size > 0 && GetFileVersionInfoW(setup.c_str(), 0, size, data.data()) &&
      VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
      length >= sizeof *translation;
  if (read) {
    wchar_t key[64];
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\LegalCopyright", translation->language, translation->codepage);
    wchar_t* value = nullptr;
    if (VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&value), &length) && value != nullptr) {
      copyright = value;
    }
  }
  check("the installer's version block is Turkish",
        read && translation->language == 0x041F && copyright == L"Telif hakkı (c) 2026 Ulmora. Tüm hakları saklıdır.",
        read ? "language " + std::to_string(translation->language) + ", copyright " + win::narrow(copyright)
             : "no version block");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cout << "not ok usage: installer_run_check.exe handover|running|quiet <setup.exe>" << std::endl;
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::string mode = argv[1];
  const fs::path setup = fs::path(win::widen(argv[2]));
  const std::wstring file = setup.filename().wstring();
  const std::size_t from = file.find(L'_'), to = file.rfind(L"_x64-setup");
  if (from != std::wstring::npos && to != std::wstring::npos && to > from)
    g_version = file.substr(from + 1, to - from - 1);
  if (mode == "handover") {
    handover(setup);
  } else if (mode == "quiet") {
    quiet(setup);
  } else {
    while_running(setup);
  }
  end_processes(L"ulmora.exe");
  return failures == 0 ? 0 : 1;
}
