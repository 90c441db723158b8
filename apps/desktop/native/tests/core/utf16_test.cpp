/*
 * Tests the portable utf16 converters. from_utf8 and to_utf8 replace invalid input with U+FFFD,
 * while the _exact forms return nullopt for it. On valid input the two forms give the same text.
 * The tables cover stray, truncated, overlong, surrogate-encoding and out-of-range UTF-8 and
 * unpaired surrogates in UTF-16. A last test round-trips every scalar value against the standard
 * library's UTF-8 and UTF-16 built by its definition.
 */
#include "lib/utf16.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>

using namespace ulmora;

namespace {

// U+FFFD as one UTF-16 unit.
const std::u16string kReplacement = u"\uFFFD";

std::u16string repeat(const std::u16string& piece, int times) {
  std::u16string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

// A truncated multi-byte character becomes a single U+FFFD. Overlong forms, encoded surrogates and
// values past U+10FFFF become one per byte, e.g. three for a three-byte overlong form.
TEST(FromUtf8, ExactRefusesWhatLossyReplaces) {
  struct Case {
    const char* what;
    std::string in;
    std::u16string lossy;
    bool valid;
  } cases[] = {
      {"empty", "", u"", true},
      {"ASCII", "Ulmora 1", u"Ulmora 1", true},
      {"Turkish letters", "Dükkân İş ğüşöç", u"Dükkân İş ğüşöç", true},
      {"three-byte characters", "€ ₺", u"€ ₺", true},
      {"four bytes become a surrogate pair", "\U0001F4F1", u"\U0001F4F1", true},
      {"a NUL is a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
      {"a stray byte",
       "a\xFF"
       "b",
       u"a\uFFFDb", false},
      {"a lone continuation byte", "\x80", kReplacement, false},
      {"a two-byte character cut short", "a\xC3", u"a\uFFFD", false},
      {"a three-byte character cut short is one replacement", "\xE2\x82", kReplacement, false},
      {"a four-byte character cut short is one replacement",
       "\xF0\x9F\x93"
       "x",
       u"\uFFFDx", false},
      {"an overlong slash", "\xC0\xAF", repeat(kReplacement, 2), false},
      {"an overlong three-byte form", "\xE0\x80\xAF", repeat(kReplacement, 3), false},
      {"an encoded surrogate", "\xED\xA0\x80", repeat(kReplacement, 3), false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", repeat(kReplacement, 4), false},
      {"the highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16::from_utf8(c.in), c.lossy) << c.what;
    auto exact = utf16::from_utf8_exact(c.in);
    EXPECT_EQ(exact.has_value(), c.valid) << c.what;
    if (c.valid && exact) {
      EXPECT_EQ(*exact, c.lossy) << c.what;
    }
    // The lossy rule is the one that answers take for bytes that are not text.
    EXPECT_EQ(utf16::to_utf8<char16_t>(utf16::from_utf8(c.in)), decode_utf8_lossy(c.in)) << c.what;
  }
}

// Each unpaired surrogate becomes one U+FFFD. A high surrogate before a valid pair replaces only
// itself and leaves the pair intact.
TEST(ToUtf8, ExactRefusesUnpairedSurrogates) {
  const char16_t high = 0xD83D, low = 0xDCF1;  // U+1F4F1 as a pair
  struct Case {
    const char* what;
    std::u16string in;
    std::string lossy;
    bool valid;
  } cases[] = {
      {"empty", u"", "", true},
      {"Turkish letters", u"TEZGAH-Şube İ", "TEZGAH-Şube İ", true},
      {"a pair", {high, low}, "\U0001F4F1", true},
      {"a NUL is a character", std::u16string(u"a\0b", 3), std::string("a\0b", 3), true},
      {"a high surrogate at the end", {u'P', u'C', high}, "PC\uFFFD", false},
      {"a low surrogate alone", {low, u'a'}, "\uFFFDa", false},
      {"a high surrogate before a letter", {high, u'a'}, "\uFFFDa", false},
      {"a high surrogate before a pair", {high, high, low}, "\uFFFD\U0001F4F1", false},
      {"a pair the wrong way round", {low, high}, "\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16::to_utf8<char16_t>(c.in), c.lossy) << c.what;
    auto exact = utf16::to_utf8_exact<char16_t>(c.in);
    EXPECT_EQ(exact.has_value(), c.valid) << c.what;
    if (c.valid && exact) {
      EXPECT_EQ(*exact, c.lossy) << c.what;
    }
  }
}

TEST(Utf16, EveryCodePointGoesThereAndBack) {
  std::u32string all;
  // Starts at 0, so U+0000 is included as well.
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF) all += cp;
  }
  // UTF-8 as the standard library writes it, UTF-16 by its definition.
  auto& cvt = std::use_facet<std::codecvt<char32_t, char8_t, std::mbstate_t>>(std::locale::classic());
  std::string utf8;
  std::u16string utf16;
  for (char32_t cp : all) {
    char8_t buffer[4];
    std::mbstate_t state{};
    const char32_t* from_next = nullptr;
    char8_t* to_next = nullptr;
    // Each code point is converted alone with a fresh state and needs at most four bytes.
    ASSERT_EQ(cvt.out(state, &cp, &cp + 1, from_next, buffer, buffer + 4, to_next), std::codecvt_base::ok);
    utf8.append(reinterpret_cast<const char*>(buffer), to_next - buffer);
    if (cp < 0x10000) {
      utf16 += static_cast<char16_t>(cp);
    } else {
      utf16 += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  auto wide = utf16::from_utf8_exact(utf8);
  ASSERT_TRUE(wide.has_value());
  // Comparing with == under EXPECT_TRUE keeps a failure from printing the multi-megabyte strings.
  EXPECT_TRUE(*wide == utf16);
  EXPECT_TRUE(utf16::from_utf8(utf8) == utf16);
  auto back = utf16::to_utf8_exact<char16_t>(utf16);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == utf8);
  EXPECT_TRUE(utf16::to_utf8<char16_t>(utf16) == utf8);
}
