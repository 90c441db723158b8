#pragma once

// The names save_download is given and whether each is written, one table
// for the Linux tests and the Windows check under wine: a name gets the same
// answer on every platform, "bad_name" or a file of exactly that name
// directly inside the Downloads folder.

#include <string>
#include <vector>

namespace ulmora::downloads::testing {

struct NameCase {
  std::string name;
  bool allowed;
};

inline std::vector<NameCase> name_cases() {
  using namespace std::string_literals;
  return {
      {"ulmora-2026-03-07.xlsx", true},
      {"report", true},
      {"a.b.xlsx", true},
      {"Dükkân raporu İş.xlsx", true},
      {"ışık ĞÜŞÖÇ ₺ 📱.xlsx", true},
      {"console.xlsx", true},
      {"CONIN.txt", true},
      {"COM10.txt", true},
      {"a$b.txt", true},
      {"a\u00A0b.txt", true},  // a no-break space is seen as a space
      {"a'b;c,d=e+f[g]h(i){j}~k!l@m#n%o^p&q.txt", true},
      {"", false},
      {".hidden", false},
      {"..", false},
      {"x/y.xlsx", false},
      {"x\\y.xlsx", false},
      {"../escape.xlsx", false},
      {"..\\escape.xlsx", false},
      {"C:evil.xlsx", false},
      {"a.xlsx:stream", false},
      {"a\0b.xlsx"s, false},
      {"a\nb.xlsx", false},
      {"a\rb.xlsx", false},
      {"a\tb.xlsx", false},
      {"a\x7f.xlsx", false},
      {"report.", false},
      {"report ", false},
      {"CON", false},
      {"nul.xlsx", false},
      {"Aux .txt", false},
      {"com1.csv", false},
      {"LPT9", false},
      {"COM\u00B9.txt", false},
      // Characters Windows refuses in a name.
      {"a<b.txt", false},
      {"a>b.txt", false},
      {"a\"b.txt", false},
      {"a|b.txt", false},
      {"a?b.txt", false},
      {"a*b.txt", false},
      // The console's own devices.
      {"CONIN$", false},
      {"CONOUT$.txt", false},
      {"conin$.xlsx", false},
      // Controls that no one sees, and marks that turn the shown name around.
      {"a\u0085b.txt", false},
      {"a\u009Fb.txt", false},
      {"rapor\u202Exslx.exe", false},
      {"\u202Arapor.xlsx", false},
      {"rapor\u200F.xlsx", false},
      {"rapor\u2066x\u2069.xlsx", false},
      {"rapor\u061C.xlsx", false},
  };
}

}  // namespace ulmora::downloads::testing
