// Stands in for ulmora.exe in the installer's checks: records the command
// line it was started with (one argument a line) into the file that
// ULMORA_STARTED_RECORD names, then stays up until ended, as the program's
// window would.

#include <windows.h>

#include <shellapi.h>

#include <string>

int main() {
  wchar_t record[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ULMORA_STARTED_RECORD", record, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring text;
    for (int i = 1; argv != nullptr && i < count; ++i) text += std::wstring(argv[i]) + L"\n";
    if (argv != nullptr) LocalFree(argv);
    std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    // Written under another name first, so that the reader never sees half.
    std::wstring part = std::wstring(record) + L".part";
    HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
      CloseHandle(file);
      MoveFileExW(part.c_str(), record, MOVEFILE_REPLACE_EXISTING);
    }
  }
  Sleep(INFINITE);
  return 0;
}
