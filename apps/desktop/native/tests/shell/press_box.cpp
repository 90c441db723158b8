// A helper of the window suite under wine: waits for a message box with the
// given title to appear in the same wine session, prints its text as one line
// ("box: <text>", line breaks as "\n"), and presses its OK button as a person
// would. Ends with status 1 when no box came; the limit only tells a hung run
// from a working one.
//
//   press_box.exe <title>

#include "lib/text_windows.h"

#include "../support/patience.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK collect_text(HWND child, LPARAM out) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (lstrcmpiW(name, L"Static") != 0) return TRUE;
  const int length = GetWindowTextLengthW(child);
  if (length <= 0) return TRUE;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
  auto& all = *reinterpret_cast<std::wstring*>(out);
  if (!all.empty()) all += L"\n";
  all += text;
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: press_box <title>\n");
    return 2;
  }
  HWND box = nullptr;
  ulmora::testing::eventually([&] { return (box = FindWindowW(L"#32770", argv[1])) != nullptr; });
  if (!box) {
    std::printf("no box\n");
    return 1;
  }
  std::wstring text;
  EnumChildWindows(box, &collect_text, reinterpret_cast<LPARAM>(&text));
  std::string line;
  for (char c : ulmora::win::narrow(text)) {
    if (c == '\r') continue;
    line += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  std::printf("box: %s\n", line.c_str());
  std::fflush(stdout);
  HWND ok = GetDlgItem(box, IDOK);
  if (ok) {
    SendMessageW(ok, BM_CLICK, 0, 0);
  } else {
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return 0;
}
