// Runs under wine: save_download into the Downloads known folder. Prints
// "ok <check>" or "not ok <check>: <detail>" per check.
#include "downloads/commands.h"
#include "lib/text_windows.h"

#include "../support/answer.h"
#include "alike_cases.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

using namespace ulmora;

namespace {

// The number of failed checks; main exits with 1 when it is not zero.
int failures = 0;

// Prints one "ok" line, or a "not ok" line with the detail and counts the failure.
void report(const char* check, bool ok, const std::string& detail = "") {
  if (ok) {
    std::printf("ok %s\n", check);
  } else {
    ++failures;
    std::printf("not ok %s: %s\n", check, detail.c_str());
  }
}

// Waits for the answer, which may come from a worker of the pool.
Json save(Dispatcher& d, const std::string& name, const std::string& bytes, bool* ok) {
  Json data = Json::array();
  for (unsigned char c : bytes) data.push_back(c);
  testing::Answer answer;
  Invocation inv;
  inv.command = "save_download";
  inv.args = {{"name", name}, {"data", data}};
  inv.responder = answer.responder();
  d.dispatch(std::move(inv));
  // Blocks on this answer itself instead of waiting for the pool to go idle.
  answer.wait();
  *ok = answer.ok;
  return answer.value;
}

std::string read_file(const std::string& path) {
  HANDLE h = CreateFileW(win::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "(missing)";
  // One ReadFile call of at most 65536 bytes is enough for the few bytes each check writes. A file
  // that cannot be opened reads as "(missing)".
  std::string out(1 << 16, '\0');
  DWORD n = 0;
  ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &n, nullptr);
  CloseHandle(h);
  out.resize(n);
  return out;
}

}  // namespace

int main() {
  auto located = downloads::system_downloads_folder()->locate();
  report("the known folder is found", located.has_value() && !located->empty());
  // Without a folder none of the other checks can run, so the program stops and reports failure.
  if (!located) return 1;
  const std::string folder = *located;
  // Makes the folder if it is absent; when it already exists, the call fails without effect.
  CreateDirectoryW(win::widen(folder).c_str(), nullptr);

  WorkerPool pool(1);
  Dispatcher d(pool);
  register_downloads_commands(d);
  const std::string name = "ulmora-2026-12-13.xlsx";
  bool ok = false;
  Json first = save(d, name, "first", &ok);
  // The answer must be the folder and the name joined by a backslash, and it must read back as the
  // bytes saved.
  report("an export lands in the folder", ok && first == folder + "\\" + name && read_file(first) == "first",
         first.dump());
  Json second = save(d, name, "second", &ok);
  report("a second export of the day is numbered",
         ok && second == folder + "\\ulmora-2026-12-13 (2).xlsx" && read_file(second) == "second" &&
             read_file(first) == "first",
         second.dump());

  CreateDirectoryW(win::widen(folder + "\\taken.xlsx").c_str(), nullptr);
  Json third = save(d, "taken.xlsx", "x", &ok);
  report("a folder named like the file counts as taken", ok && third == folder + "\\taken (2).xlsx", third.dump());

  Json empty = save(d, "empty.bin", "", &ok);
  report("an empty export is an empty file", ok && read_file(empty.get<std::string>()).empty(), empty.dump());

  // The table the Linux tests run too: the same answer for every name.
  for (const auto& c : downloads::testing::name_cases()) {
    Json a = save(d, c.name, "data", &ok);
    const std::string path = folder + "\\" + c.name;
    // An allowed name must come back as exactly folder\name holding "data". A refused name must
    // come back as "bad_name".
    const bool right = c.allowed ? ok && a == path && read_file(path) == "data" : !ok && a == "bad_name";
    // The name is shown as JSON text in the report line.
    const std::string shown = Json(c.name).dump(-1, ' ', true);
    report(("the name " + shown + (c.allowed ? " is written" : " is refused")).c_str(), right, a.dump(-1, ' ', true));
    if (c.allowed) DeleteFileW(win::widen(path).c_str());
  }
  // Reading through ".." must find nothing, which shows no refused name wrote beside the folder.
  report("nothing escaped the folder", read_file(folder + "\\..\\escape.xlsx") == "(missing)");

  // A name the rules allow and the file system does not take: the system's
  // own refusal, with its code.
  Json odd = save(d, std::string(300, 'a') + ".xlsx", "x", &ok);
  // A name of more than 300 characters passes the rules but is refused by the file system. Only
  // the presence of an "(os error " code is checked, not the number.
  report("the system's own refusal is passed on with its code",
         !ok && odd.get<std::string>().find("(os error ") != std::string::npos, odd.dump());

  // Removes what the earlier checks left behind; the table's files were already deleted row by
  // row.
  for (const char* f : {"ulmora-2026-12-13.xlsx", "ulmora-2026-12-13 (2).xlsx", "taken (2).xlsx", "empty.bin"}) {
    DeleteFileW(win::widen(folder + "\\" + f).c_str());
  }
  RemoveDirectoryW(win::widen(folder + "\\taken.xlsx").c_str());
  return failures == 0 ? 0 : 1;
}
