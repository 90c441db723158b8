// Cross-built with mingw-w64 and run under wine: the Windows backends' text
// helpers with wchar_t, beside the system's own conversions for valid text,
// and the system's wording of error codes. Prints "ok <case>" or
// "not ok <case>: <detail>" per case.

#include "lib/text_windows.h"

#include "../support/check_report.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

using namespace ulmora;

namespace {

using testing::check;

// Four hex digits and a space for each unit, for failure details; e.g. L"a" gives "0061 ".
std::string hex(const std::wstring& s) {
  std::string out;
  char unit[8];
  for (wchar_t c : s) {
    std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// Two hex digits and a space for each byte.
std::string hex(const std::string& s) {
  std::string out;
  char byte[4];
  for (unsigned char c : s) {
    std::snprintf(byte, sizeof byte, "%02X ", c);
    out += byte;
  }
  return out;
}

// The system's conversions, refusing what is not text.
std::optional<std::wstring> system_widen(const std::string& s) {
  // A zero-length input would make the system call return 0, which reads as failure, so empty
  // input returns early.
  if (s.empty()) return std::wstring();
  // A null output buffer makes the call return only the needed length. A return of 0 or less means
  // invalid UTF-8 under MB_ERR_INVALID_CHARS.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::optional<std::string> system_narrow(const std::wstring& s) {
  if (s.empty()) return std::string();
  // Sizing call, as in system_widen. WC_ERR_INVALID_CHARS makes an unpaired surrogate fail it.
  int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr,
                              nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

}  // namespace

int main() {
  // Every code point there and back, as the system converts it.
  std::wstring every;
  // Every code point from U+0001 except surrogates, as UTF-16. Above U+FFFF the value is split
  // into a pair; e.g. U+1F4F1 gives 0xF4F1, whose top bits 0x3D make 0xD83D and whose low ten bits
  // 0xF1 make 0xDCF1.
  for (unsigned cp = 1; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    if (cp < 0x10000) {
      every += static_cast<wchar_t>(cp);
    } else {
      every += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      every += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  auto utf8 = system_narrow(every);
  auto ours = win::narrow_exact(every);
  // The lossy narrow and narrow_exact must both match the system's bytes.
  check("valid UTF-16 becomes the system's UTF-8", utf8 && ours && *ours == *utf8 && win::narrow(every) == *utf8);
  // If the system's narrowing failed, both results stay empty and the check fails.
  auto wide = utf8 ? system_widen(*utf8) : std::nullopt;
  auto back = utf8 ? win::widen_exact(*utf8) : std::nullopt;
  // *wide == every also checks the system's own round trip.
  check("valid UTF-8 becomes the system's UTF-16",
        wide && back && *back == *wide && *wide == every && win::widen(*utf8) == *wide);

  struct Widen {
    const char* name;
    std::string in;
    std::wstring lossy;
    bool exact;
  } widen_cases[] = {
      {"Turkish letters widen", "Dükkân-Şube İ", L"D\u00FCkk\u00E2n-\u015Eube \u0130", true},
      {"a NUL widens as a character", std::string("a\0b", 3), std::wstring(L"a\0b", 3), true},
      {"a stray byte widens to U+FFFD and is refused exactly",
       "a\xFF"
       "b",
       L"a\uFFFDb", false},
      {"a character cut short widens to one U+FFFD", "\xE2\x82", L"\uFFFD", false},
      {"an encoded surrogate widens to U+FFFD each byte", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", false},
  };
  for (const auto& c : widen_cases) {
    std::wstring lossy = win::widen(c.in);
    auto exact = win::widen_exact(c.in);
    // Exact must succeed exactly when the case is valid, and then equal the lossy result.
    bool ok = lossy == c.lossy && exact.has_value() == c.exact && (!exact || *exact == c.lossy);
    check(c.name, ok, hex(lossy));
  }

  // U+1F4F1 as a pair, the same pair built for it in the loop above.
  const wchar_t high = 0xD83D, low = 0xDCF1;
  struct Narrow {
    const char* name;
    std::wstring in;
    std::string lossy;
    bool exact;
  } narrow_cases[] = {
      {"a pair narrows to four bytes", {high, low}, "\xF0\x9F\x93\xB1", true},
      {"a lone high surrogate narrows to U+FFFD and is refused exactly", {L'P', L'C', high}, "PC\xEF\xBF\xBD", false},
      {"a lone low surrogate narrows to U+FFFD",
       {low, L'a'},
       "\xEF\xBF\xBD"
       "a",
       false},
  };
  for (const auto& c : narrow_cases) {
    std::string lossy = win::narrow(c.in);
    auto exact = win::narrow_exact(c.in);
    bool ok = lossy == c.lossy && exact.has_value() == c.exact && (!exact || *exact == c.lossy);
    check(c.name, ok, hex(lossy));
  }

  // The helper must return the system's text with any trailing CR, LF or space removed.
  std::string message = win::system_message(ERROR_FILE_NOT_FOUND);
  check("an error code is the system's sentence without its line break",
        !message.empty() && message.back() != '\n' && message.back() != '\r' && message.back() != ' ', message);
  check("a code the system has no words for is empty", win::system_message(0x2FFFFFFF).empty(),
        win::system_message(0x2FFFFFFF));
  // A socket time-out has no words under wine: the error still reads as a
  // sentence, as the spooler's and the file system's do.
  check("an error the system has no words for is an unknown error with its code",
        win::os_error(0x2FFFFFFF) == "unknown error (os error 805306367)", win::os_error(0x2FFFFFFF));
  // " (os error 10060)" is 17 characters, so a size over 20 rules out the suffix alone.
  const std::string timed_out = win::os_error(10060);
  check("a socket time-out reads as a sentence with its code",
        !timed_out.starts_with(" ") && timed_out.size() > 20 && timed_out.ends_with(" (os error 10060)"), timed_out);

  // Flushes stdout so every case line is written before the process exits.
  std::fflush(stdout);
  return testing::check_failures() == 0 ? 0 : 1;
}
