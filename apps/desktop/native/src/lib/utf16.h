#pragma once

// UTF-8 and UTF-16 both ways, for the platform calls that speak UTF-16 (the
// Windows API). Two rules for what is not text:
//   - the lossy one puts U+FFFD in its place: each maximal invalid subpart of
//     UTF-8 (as decode_utf8_lossy does) or each unpaired surrogate; for
//     texts that are shown or passed on as words;
//   - the exact one refuses the whole text: for names that must reach the
//     very thing they name (a replaced character would name another one).
// A NUL is a character like any other; callers that hand the result to an
// API that stops at the first one check for it themselves.
// Unit is char16_t, or wchar_t where it is 16 bits wide (Windows).

#include "lib/utf8_lossy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulmora::utf16 {

namespace detail {

template <class Unit>
void append_utf16(std::basic_string<Unit>& out, std::uint32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<Unit>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<Unit>(0xD800 + (cp >> 10));
    out += static_cast<Unit>(0xDC00 + (cp & 0x3FF));
  }
}

inline void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// With `lossy`, never nothing.
template <class Unit>
std::optional<std::string> to_utf8(std::basic_string_view<Unit> in, bool lossy) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units are 16 bits wide");
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::string out;
  // At most three bytes a unit: the text never moves while it grows, so no
  // copy of a secret is left behind in freed memory.
  out.reserve(in.size() * 3);
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::uint32_t cp = static_cast<std::uint16_t>(in[i]);
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      std::uint32_t low = i + 1 < in.size() ? static_cast<std::uint16_t>(in[i + 1]) : 0;
      if (cp <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else if (lossy) {
        cp = kReplacement;  // the next unit is read on its own
      } else {
        return std::nullopt;
      }
    }
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace detail

// Nothing when the text is not valid UTF-8 (a stray or missing byte, an
// overlong form, an encoded surrogate, a code point past U+10FFFF).
template <class Unit = char16_t>
std::optional<std::basic_string<Unit>> from_utf8_exact(std::string_view in) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units are 16 bits wide");
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::basic_string<Unit> out;
  out.reserve(n);  // never more units than bytes, so never moved either
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    std::size_t len = 1;
    std::uint32_t cp = c;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      // as it is
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;  // no overlong forms
      if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
      return std::nullopt;
    }
    if (len > n - i) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char b = s[i + k];
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
    detail::append_utf16(out, cp);
    i += len;
  }
  return out;
}

// Never fails: what is not UTF-8 becomes U+FFFD.
template <class Unit = char16_t>
std::basic_string<Unit> from_utf8(std::string_view in) {
  return *from_utf8_exact<Unit>(decode_utf8_lossy(in));
}

// Nothing when the text holds an unpaired surrogate.
template <class Unit = char16_t>
std::optional<std::string> to_utf8_exact(std::basic_string_view<Unit> in) {
  return detail::to_utf8(in, false);
}

// Never fails: an unpaired surrogate becomes U+FFFD.
template <class Unit = char16_t>
std::string to_utf8(std::basic_string_view<Unit> in) {
  return *detail::to_utf8(in, true);
}

}  // namespace ulmora::utf16
