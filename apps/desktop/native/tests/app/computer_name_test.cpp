/*
 * Tests computer_name_from, which takes a variable value and a host name, and the UTF-8 check it
 * relies on. The cases show that a present variable always wins, even when it is empty, and is
 * returned untrimmed. A variable that is not valid UTF-8 gives "" rather than falling back to the
 * host name. The host name is used only when there is no variable, and having neither gives "".
 */
#include "app/computer_name.h"
#include "lib/utf8_lossy.h"

#include <gtest/gtest.h>

using ulmora::computer_name_from;

TEST(ComputerName, VariableFirstThenHostName) {
  struct Case {
    const char* name;
    std::optional<std::string_view> variable;
    std::optional<std::string> host;
    const char* expected;
  } cases[] = {
      {"variable as it is", "TEZGAH-1", "box", "TEZGAH-1"},
      {"no trimming", "  KASA \t", "box", "  KASA \t"},
      {"Turkish letters", "DÜKKÂN-ŞUBE", std::nullopt, "DÜKKÂN-ŞUBE"},
      {"empty variable stays empty", "", "box", ""},
      {"variable not Unicode", "KASA\xff", "box", ""},
      {"no variable: host name", std::nullopt, "tezgah.local", "tezgah.local"},
      {"no variable, host name not Unicode", std::nullopt, "bad\xc3", ""},
      {"nothing at all", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(computer_name_from(c.variable, c.host), c.expected) << c.name;
}

// is_valid_utf8 accepts the empty string and well-formed sequences of up to four bytes. It rejects
// overlong forms, surrogates, code points past U+10FFFF, truncated sequences and stray
// continuation bytes.
TEST(ComputerName, Utf8Validation) {
  struct Case {
    std::string_view text;
    bool valid;
  } cases[] = {
      {"", true},
      {"ascii", true},
      {"\xc4\xb1\xc5\x9f", true},   // ış
      {"\xf0\x9f\x93\xb1", true},   // a phone emoji
      {"\xc0\xaf", false},          // overlong "/"
      {"\xe0\x80\xaf", false},      // overlong, three bytes
      {"\xed\xa0\x80", false},      // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe2\x82", false},          // cut short
      {"\x80", false},              // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(ulmora::is_valid_utf8(c.text), c.valid) << c.text;
}
