#include "lib/json.h"
#include "lib/decode.h"

#include <gtest/gtest.h>

using ulmora::Json;

TEST(ParseJson, KeepsDuplicatedMembersInOrder) {
  auto r = ulmora::parse_json(R"({"kind":"system","name":"a","kind":"network"})");
  ASSERT_TRUE(r.value);
  EXPECT_EQ(ulmora::count_members(*r.value, "kind"), 2u);
  EXPECT_EQ(ulmora::find_last_member(*r.value, "kind")->get<std::string>(), "network");
  EXPECT_EQ(r.value->dump(), R"({"kind":"system","name":"a","kind":"network"})");
}

TEST(ParseJson, NestedValuesAndErrors) {
  auto r = ulmora::parse_json(R"({"a":[1,{"b":null,"b":true}],"c":"ş"})");
  ASSERT_TRUE(r.value);
  EXPECT_EQ(ulmora::count_members((*r.value)["a"][1], "b"), 2u);
  EXPECT_EQ((*r.value)["c"].get<std::string>(), "ş");

  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{} x"}) {
    auto e = ulmora::parse_json(bad);
    EXPECT_FALSE(e.value) << bad;
    EXPECT_FALSE(e.error.empty()) << bad;
    EXPECT_NE(e.error.rfind("[json.exception", 0), 0u) << e.error;
  }
}

TEST(DescribeJson, ReaderWording) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {"null", "unit value"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-3", "integer `-3`"},
      {"1.5", "floating point `1.5`"},
      {"2.0", "floating point `2.0`"},
      {"\"x\\\"y\"", "string \"x\\\"y\""},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const auto& c : cases) {
    auto r = ulmora::parse_json(c.json);
    ASSERT_TRUE(r.value) << c.json;
    EXPECT_EQ(ulmora::describe_json(*r.value), c.text) << c.json;
  }
}

TEST(Decode, BytesAndTexts) {
  namespace d = ulmora::decode;
  EXPECT_EQ(d::bytes(Json::parse("[0,255,7]")), (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_TRUE(d::bytes(Json::parse("[]")).empty());

  struct Bad {
    const char* json;
    const char* reason;
  } bad[] = {
      {"[256]", "invalid value: integer `256`, expected u8"},
      {"[-1]", "invalid value: integer `-1`, expected u8"},
      {"[1.5]", "invalid type: floating point `1.5`, expected u8"},
      {"[\"1\"]", "invalid type: string \"1\", expected u8"},
      {"\"abc\"", "invalid type: string \"abc\", expected a sequence"},
      {"{}", "invalid type: map, expected a sequence"},
  };
  for (const auto& b : bad) {
    try {
      d::bytes(Json::parse(b.json));
      ADD_FAILURE() << b.json;
    } catch (const ulmora::DecodeError& e) {
      EXPECT_STREQ(e.what(), b.reason);
    }
  }
  try {
    d::text(Json(5));
    ADD_FAILURE();
  } catch (const ulmora::DecodeError& e) {
    EXPECT_STREQ(e.what(), "invalid type: integer `5`, expected a string");
  }
}
