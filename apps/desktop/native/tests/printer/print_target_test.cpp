/*
 * Tests for deserialize_print_target, which turns a JSON object tagged by "kind" into a
 * SystemPrinter or a NetworkPrinter, or throws a DecodeError with a fixed text. Each test walks a
 * table of cases: parsed turns a case's text into Json, and failure brings any decode error back
 * as its text, so both tables compare plain values.
 */
#include "printer/print_target.h"

#include "lib/errors.h"

#include <gtest/gtest.h>

using namespace ulmora;
using namespace ulmora::printer;

namespace {

// The parse result's value is taken as given, so every case's text must already be valid JSON;
// these tables test decoding, not parsing.
Json parsed(const char* text) { return *parse_json(text).value; }

// Gives the DecodeError's text, or "(decoded)" when decoding succeeds, so a case that should fail
// but decodes shows up as a text mismatch; an exception of any other type is not caught here and
// fails the test.
std::string failure(const char* text) {
  try {
    deserialize_print_target(parsed(text));
  } catch (const DecodeError& e) {
    return e.what();
  }
  return "(decoded)";
}

}  // namespace

TEST(PrintTarget, DecodesBothShapesInAnyMemberOrder) {
  struct Case {
    const char* json;
    PrintTarget target;
  } cases[] = {
      {R"({"kind":"system","name":"Zebra ZD220"})", SystemPrinter{"Zebra ZD220"}},
      {R"({"kind":"network","host":"192.168.1.50"})", NetworkPrinter{"192.168.1.50"}},
      {R"({"host":"etiket.local","kind":"network"})", NetworkPrinter{"etiket.local"}},
      // Members of the other variant and unknown members are dropped.
      {R"({"kind":"network","name":"Zebra","host":"10.0.0.9","port":9101})", NetworkPrinter{"10.0.0.9"}},
      {R"({"name":"x","kind":"system","name2":1})", SystemPrinter{"x"}},
      // Texts are kept exactly: empty, padded, leading dash.
      {R"({"kind":"system","name":""})", SystemPrinter{""}},
      {R"({"kind":"system","name":"  -x "})", SystemPrinter{"  -x "}},
      {R"({"kind":"network","host":"10.0.0.9:9100"})", NetworkPrinter{"10.0.0.9:9100"}},
      // Only the chosen variant's field must be single.
      {R"({"kind":"network","host":"h","name":"a","name":"b"})", NetworkPrinter{"h"}},
      // A host with NUL is the printing's to refuse, with the whole text shown.
      {R"({"kind":"network","host":"10.0.0.9\u0000x"})", NetworkPrinter{std::string("10.0.0.9\0x", 10)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deserialize_print_target(parsed(c.json)), c.target) << c.json;
  }
}

// The texts follow the order of the checks: the type of the whole value, then whether kind is
// present or repeated, then kind's type, then the variant name, then the chosen variant's field.
// So {"kind":5,"kind":"system"} reports the duplicate rather than the integer.
TEST(PrintTarget, FailureTexts) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {"null", "invalid type: unit value, expected internally tagged enum PrintTarget"},
      {"5", "invalid type: integer `5`, expected internally tagged enum PrintTarget"},
      {"true", "invalid type: boolean `true`, expected internally tagged enum PrintTarget"},
      {R"("system")", R"(invalid type: string "system", expected internally tagged enum PrintTarget)"},
      {R"(["system","Zebra"])", "invalid type: sequence, expected internally tagged enum PrintTarget"},
      {"{}", "missing field `kind`"},
      {R"({"name":"Zebra"})", "missing field `kind`"},
      {R"({"kind":"system","kind":"system","name":"a"})", "duplicate field `kind`"},
      // Twice is found before the type of either.
      {R"({"kind":5,"kind":"system"})", "duplicate field `kind`"},
      {R"({"kind":null,"name":"a"})", "invalid type: unit value, expected variant identifier"},
      {R"({"kind":1,"host":"a"})", "invalid type: integer `1`, expected variant identifier"},
      {R"({"kind":{"x":1}})", "invalid type: map, expected variant identifier"},
      {R"({"kind":"System","name":"a"})", "unknown variant `System`, expected `system` or `network`"},
      {R"({"kind":"","name":"a"})", "unknown variant ``, expected `system` or `network`"},
      {R"({"kind":"usb"})", "unknown variant `usb`, expected `system` or `network`"},
      {R"({"kind":"network"})", "missing field `host`"},
      {R"({"kind":"network","name":"192.168.1.50"})", "missing field `host`"},
      {R"({"kind":"system","host":"192.168.1.50"})", "missing field `name`"},
      {R"({"kind":"network","host":"a","host":"b"})", "duplicate field `host`"},
      {R"({"kind":"system","name":1,"name":"b"})", "duplicate field `name`"},
      {R"({"kind":"network","host":5})", "invalid type: integer `5`, expected a string"},
      {R"({"kind":"network","host":null})", "invalid type: unit value, expected a string"},
      {R"({"kind":"system","name":["a"]})", "invalid type: sequence, expected a string"},
      {R"({"kind":"system","name":-1.5})", "invalid type: floating point `-1.5`, expected a string"},
      // Cut at the NUL, the spooler would be handed "Zebra".
      {R"({"kind":"system","name":"Zebra\u0000 ZD220"})",
       R"(invalid value: string "Zebra\u0000 ZD220", expected a printer name without NUL)"},
      {R"({"kind":"system","name":"\u0000"})",
       R"(invalid value: string "\u0000", expected a printer name without NUL)"},
  };
  // Tagging each expectation with its input JSON names the failing row, since every row runs in
  // this one loop.
  for (const auto& c : cases) {
    EXPECT_EQ(failure(c.json), c.text) << c.json;
  }
}
