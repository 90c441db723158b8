#pragma once

// The lines a check program under wine prints, one per case: "ok <case>" or
// "not ok <case>: <detail>" (scripts/lib/desktop-suite.sh reads them). The
// program's exit status is the number of failed cases.

#include <cstdio>
#include <string>

namespace ulmora::testing {

inline int& check_failures() {
  static int failures = 0;
  return failures;
}

inline void check(const std::string& name, bool ok, const std::string& detail = "") {
  if (ok) {
    std::printf("ok %s\n", name.c_str());
  } else {
    ++check_failures();
    std::printf("not ok %s: %s\n", name.c_str(), detail.c_str());
  }
  std::fflush(stdout);
}

}  // namespace ulmora::testing
