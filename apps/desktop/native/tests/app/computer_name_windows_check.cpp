// Cross-built with mingw-w64 and run under wine: the computer_name command
// over the real Windows environment block, through the dispatcher.
// Prints "ok <case>" or "not ok <case>: <detail>" per case.

#include "app/computer_name.h"

#include "../support/answer.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace ulmora;

namespace {

// Counts failed cases. main returns 1 if any case failed.
int failures = 0;

// Dispatches computer_name with the given argument text and waits for the answer. A rejection is
// turned into a string starting with "rejected: ", so expect reports it as a mismatch that shows
// the error.
Json call(Dispatcher& d, const char* args) {
  testing::Answer answer;
  Invocation inv;
  inv.command = "computer_name";
  inv.args = *parse_json(args).value;
  inv.responder = answer.responder();
  d.dispatch(std::move(inv));
  answer.wait();
  return answer.ok ? answer.value : Json("rejected: " + answer.value.dump());
}

void expect(const char* name, const Json& got, const std::string& want) {
  if (got.is_string() && got.get<std::string>() == want) {
    std::printf("ok %s\n", name);
  } else {
    ++failures;
    // The replace error handler lets dump print a result holding invalid UTF-8 instead of
    // throwing.
    std::printf("not ok %s: got %s, want %s\n", name, got.dump(-1, ' ', true, Json::error_handler_t::replace).c_str(),
                Json(want).dump(-1, ' ', true).c_str());
  }
}

}  // namespace

int main() {
  WorkerPool pool(2);
  Dispatcher d(pool);
  register_computer_name_command(d);

  SetEnvironmentVariableW(L"COMPUTERNAME", L"TEZGAH-1");
  expect("the variable's value", call(d, "{}"), "TEZGAH-1");
  expect("arguments are ignored", call(d, "{\"name\":5}"), "TEZGAH-1");

  // The expected value is the same text written as UTF-8 bytes: the command converts the wide
  // value with no trimming.
  SetEnvironmentVariableW(L"COMPUTERNAME", L"  D\u00dcKK\u00c2N-\u015eUBE ");
  expect("Turkish letters, untrimmed", call(d, "{}"), "  D\xc3\x9cKK\xc3\x82N-\xc5\x9eUBE ");

  // A lone high surrogate followed by the terminator cannot be converted to UTF-8, so the command
  // answers "".
  const wchar_t lone_surrogate[] = {L'P', L'C', 0xD800, 0};
  SetEnvironmentVariableW(L"COMPUTERNAME", lone_surrogate);
  expect("a value that is not Unicode reads as empty", call(d, "{}"), "");

  // A null value deletes the variable.
  SetEnvironmentVariableW(L"COMPUTERNAME", nullptr);
  expect("no variable reads as empty", call(d, "{}"), "");

  // Flushes so that every "ok" line is written before the exit status is returned.
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}
