// Cross-built with mingw-w64 and run under wine: the opener's Windows half.
// Recording stand-ins take the place of the two shell calls (wine has no
// browser and no File Explorer to look at), and one case goes through the
// real ShellExecuteW to a handler that this check registers for a scheme of
// its own in the throw-away prefix (wine takes a handler from the machine's
// classes, not the user's).

#include "plugins/opener_windows.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/errors.h"
#include "lib/text_windows.h"
#include "support/check_report.h"
#include "support/patience.h"

using namespace ulmora;
using ulmora::testing::check;

namespace {

// One recorded open call: verb and file are copied, with null kept as empty. Parameters are kept
// only as whether any were passed, so a case can require that none were.
struct OpenCall {
  std::wstring verb;
  std::wstring file;
  bool parameters = false;
  int show = 0;
};
// Shared by record_open and the cases; a case clears it before it counts calls.
std::vector<OpenCall> opens;
// A value above 32, which ShellExecuteW's convention reads as success. One case sets a failure
// here and puts 42 back afterwards.
INT_PTR open_answer = 42;

// Its signature matches ShellExecuteW's, so make_shell_opener can take it in place of the shell
// call. It records the call, then hands back open_answer cast to the HINSTANCE that ShellExecuteW
// encodes its result in.
HINSTANCE WINAPI record_open(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT show) {
  opens.push_back({verb ? verb : L"", file ? file : L"", parameters != nullptr, show});
  return reinterpret_cast<HINSTANCE>(open_answer);
}

// Each reveal as its folder's path and the selected items' full paths.
struct SelectCall {
  std::wstring folder;
  std::vector<std::wstring> items;
};
std::vector<SelectCall> selects;
// HRESULT that record_select returns; one case sets E_ACCESSDENIED and restores S_OK so the later
// cases see success.
HRESULT select_answer = S_OK;

// Turns an ID list into its filesystem path. On failure it gives "?", so a mismatch shows up in
// the detail instead of as an empty string.
std::wstring path_of(PCIDLIST_ABSOLUTE list) {
  wchar_t path[MAX_PATH];
  return SHGetPathFromIDListW(list, path) ? path : L"?";
}

// Its signature matches SHOpenFolderAndSelectItems. The items are IDs relative to the folder, so
// each is joined to the folder with ILCombine to get an absolute list whose full path can be read;
// that list is freed again.
HRESULT WINAPI record_select(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD) {
  SelectCall call{path_of(folder), {}};
  for (UINT i = 0; i < count; ++i) {
    PIDLIST_ABSOLUTE full = ILCombine(folder, items[i]);
    call.items.push_back(path_of(full));
    ILFree(full);
  }
  selects.push_back(std::move(call));
  return select_answer;
}

// Returns the CommandError's text. It returns "(no refusal)" if nothing was thrown; exceptions of
// any other type pass through.
std::string refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "(no refusal)";
}

// GetTempPathW's result ends in a backslash, so the name is appended directly. A CreateDirectoryW
// failure because the folder already exists is ignored, so reruns reuse the folder.
std::wstring temp_folder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring folder = std::wstring(temp) + L"ulmora-opener-check";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void touch(const std::wstring& path) {
  // CREATE_ALWAYS creates the file or cuts it to empty, so the file exists for reveal either way.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(h);
}

std::string show(const std::vector<std::wstring>& items) {
  std::string out;
  // Brackets make empty paths and paths with blank edges visible in a check's detail.
  for (const auto& i : items) out += "[" + win::narrow(i) + "]";
  return out;
}

// Registers `scheme` in the prefix's classes with this program as its
// handler ("<this program> --record <file> %1").
bool register_scheme(const std::wstring& scheme, const std::wstring& record) {
  wchar_t self[MAX_PATH];
  // The handler is this same executable, which wmain sends to the --record branch.
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring key = scheme;
  // Quotes around the program, the record file and %1 keep paths with blanks whole; the shell puts
  // the address in place of %1.
  std::wstring command = L"\"" + std::wstring(self) + L"\" --record \"" + record + L"\" \"%1\"";
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != 0) {
    return false;
  }
  // The value is an empty string, so its size is a single wchar_t, the terminating NUL.
  RegSetValueExW(k, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
  RegCloseKey(k);
  key += L"\\shell\\open\\command";
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != 0) {
    return false;
  }
  // The size counts the terminating NUL.
  RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  return true;
}

// Gives an empty string while the file does not exist yet, which is what the polling in the last
// case waits past.
std::string read_all(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The registered handler: write the address it was given and end.
  if (argc == 4 && std::wstring(argv[1]) == L"--record") {
    std::ofstream(argv[2], std::ios::binary) << win::narrow(argv[3]);
    return 0;
  }

  auto opener = plugins::make_shell_opener(&record_open, &record_select);

  {
    const std::string url =
        "https://wa.me/905321234567?text=Merhaba%20"
        "\xC5\x9E"
        "ule";
    opener->open_url(url);
    // The case passes only with exactly one call whose verb is open and whose file is the address
    // widened and otherwise unchanged. That call must also have no parameters and use
    // SW_SHOWNORMAL.
    bool ok = opens.size() == 1 && opens[0].verb == L"open" && opens[0].file == win::widen(url) &&
              !opens[0].parameters && opens[0].show == SW_SHOWNORMAL;
    check("open_url: the address goes to the open verb unchanged", ok,
          opens.empty() ? "no call" : win::narrow(opens[0].verb) + " " + win::narrow(opens[0].file));
  }
  {
    // ERROR_FILE_NOT_FOUND is at most 32, so the opener treats it as a failure. It must turn it
    // into the system's message, expected here in lowercase and without a final period.
    open_answer = ERROR_FILE_NOT_FOUND;
    std::string text = refusal([&] { opener->open_url("mailto:servis@ulmora.test"); });
    check("open_url: the shell's failure is refused in words", text == "the specified file was not found", text);
    open_answer = 42;
  }
  {
    // With the list cleared, an empty list afterwards proves the shell was never called.
    opens.clear();
    std::string text = refusal([&] { opener->open_url("https://ulmora.test/\xC3\x28"); });
    check("open_url: an address that is not text is refused before the shell", opens.empty() && text != "(no refusal)",
          text);
  }

  const std::wstring folder = temp_folder();
  const std::wstring other = folder + L"\\\u015Fube";
  CreateDirectoryW(other.c_str(), nullptr);
  const std::wstring a = folder + L"\\ulmora-2026-12-14.xlsx";
  const std::wstring b = folder + L"\\rapor (2).xlsx";
  const std::wstring c = other + L"\\m\u00FC\u015Fteri.xlsx";
  touch(a);
  touch(b);
  touch(c);
  {
    selects.clear();
    // The paths are given in the order a, c, b, crossing folders. The expected result groups them
    // into one call per folder and keeps a before b in the first.
    opener->reveal({win::narrow(a), win::narrow(c), win::narrow(b)});
    bool ok = selects.size() == 2 && selects[0].folder == folder && selects[0].items == std::vector{a, b} &&
              selects[1].folder == other && selects[1].items == std::vector{c};
    std::string detail;
    for (const auto& s : selects) detail += win::narrow(s.folder) + ": " + show(s.items) + "; ";
    check("reveal: one window per folder with its files selected", ok, detail);
  }
  {
    selects.clear();
    std::wstring forward = a;
    // Every backslash becomes a slash; the reveal must still name the backslashed folder and file.
    for (auto& ch : forward) ch = ch == L'\\' ? L'/' : ch;
    opener->reveal({win::narrow(forward)});
    bool ok = selects.size() == 1 && selects[0].folder == folder && selects[0].items == std::vector{a};
    check("reveal: a path written with forward slashes", ok,
          selects.empty() ? "no call" : win::narrow(selects[0].folder) + ": " + show(selects[0].items));
  }
  {
    selects.clear();
    const std::string missing = win::narrow(folder) + "\\yok.xlsx";
    // The existing file a comes first, yet nothing may be selected at all, and the refusal must
    // end with the missing path.
    std::string text = refusal([&] { opener->reveal({win::narrow(a), missing}); });
    check("reveal: a missing file is refused with its path before anything opens",
          selects.empty() && text.size() > missing.size() && text.ends_with(": " + missing), text);
  }
  {
    select_answer = E_ACCESSDENIED;
    std::string text = refusal([&] { opener->reveal({win::narrow(a)}); });
    check("reveal: File Explorer's failure is refused", text != "(no refusal)" && !text.empty(), text);
    select_answer = S_OK;
  }

  // The real shell call, to this program registered as a scheme's handler.
  {
    const std::wstring record = folder + L"\\opened.txt";
    // Removes a record left by an earlier run, so an old write cannot pass the check.
    DeleteFileW(record.c_str());
    const std::string url = "ulmora-check:repair/42?m=\xC3\xBC";
    std::string detail = "the handler could not be registered";
    bool ok = register_scheme(L"ulmora-check", record);
    if (ok) {
      // With no arguments, the opener uses the real shell calls.
      auto real = plugins::make_shell_opener();
      try {
        real->open_url(url);
      } catch (const CommandError& e) {
        ok = false;
        detail = e.what();
      }
    }
    // The handler runs as a process of its own; wait for what it writes.
    std::string seen;
    if (ok) {
      // Polls until the handler has written something. If patience runs out, seen keeps its last
      // read and the check reports it.
      ulmora::testing::eventually([&] {
        seen = read_all(record);
        return !seen.empty();
      });
    }
    if (ok) detail = "the handler got [" + seen + "]";
    // Exact comparison checks that the address's bytes survive the widening, the shell and the
    // handler's narrowing.
    check("open_url: the system's open verb starts the scheme's handler with the address", ok && seen == url, detail);
  }
  return ulmora::testing::check_failures();
}
