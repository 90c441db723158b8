// Stands in for the maker's installer under wine: writes the command line it
// was started with, one argument a line, to record.txt beside itself.

// windows.h first: the shell API header depends on it.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

static std::string narrow(const wchar_t* s) {
  int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  return out;
}

int main() {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self, n);
  dir = dir.substr(0, dir.find_last_of(L'\\'));
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string text;
  for (int i = 1; i < count; ++i) text += narrow(argv[i]) + "\n";
  LocalFree(argv);
  // Written under another name first, so that the reader never sees half.
  std::wstring part = dir + L"\\record.part", done = dir + L"\\record.txt";
  FILE* f = _wfopen(part.c_str(), L"wb");
  if (f == nullptr) return 1;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return MoveFileW(part.c_str(), done.c_str()) ? 0 : 1;
}
