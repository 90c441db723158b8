/*
 * Tests ulmora's JSON reader and decoders with GoogleTest. parse_json keeps duplicate object
 * members in order and reports failures as its own text. describe_json and decode::bytes or
 * decode::text word values and errors the same way. Nesting depth is capped, lone surrogate
 * escapes become U+FFFD, and integer arrays at a chosen depth read as binary values. A head option
 * stops reading a top-level array early. Each result's value, error and partial fields are checked
 * against the expected dump or message.
 */
#include "lib/json.h"
#include "lib/decode.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using ulmora::Json;

TEST(ParseJson, KeepsDuplicatedMembersInOrder) {
  // The duplicated "kind" is counted twice and find_last_member picks the later one. dump
  // reproduces the input order, so the object keeps every member where it stood.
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
    // The message must not start with "[json.exception", so the JSON library's own exception text
    // is never passed through as the error.
    EXPECT_NE(e.error.rfind("[json.exception", 0), 0u) << e.error;
  }
}

// 2.0 stays floating point and is not shown as an integer. A string is shown quoted, with its
// escapes as written in the JSON.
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
  // bytes accepts only an array whose elements are integers from 0 to 255, and an empty array
  // gives an empty vector.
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
      // Reached only when bytes did not throw for an input that must fail.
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

namespace {
// Wraps inner in depth pairs of brackets, e.g. nested(2) gives "[[0]]".
std::string nested(std::size_t depth, const std::string& inner = "0") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}
}  // namespace

TEST(ParseJson, NestingIsBoundedAndNeverCrashes) {
  // Every over-deep case expects this same message, whatever the shape of the input.
  const std::string too_deep = "recursion limit exceeded: arrays and objects nested too deeply";
  std::string members;
  // 100,000 unclosed object openings: the expected error is the depth one, so depth is refused
  // before the missing end of input is reached.
  for (int i = 0; i < 100000; ++i) members += "{\"a\":";
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {nested(ulmora::kMaxJsonDepth), true},
      {nested(ulmora::kMaxJsonDepth + 1), false},
      // Deep, then another member: the shape that once ended the process.
      {"{\"a\":" + nested(100000) + ",\"b\":1}", false},
      {std::string(1 << 20, '['), false},
      {members, false},
  };
  for (const auto& c : cases) {
    auto r = ulmora::parse_json(c.text);
    EXPECT_EQ(bool(r.value), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      EXPECT_EQ(r.error, too_deep) << c.text.substr(0, 40);
    }
  }
  ulmora::JsonReadOptions shallow;
  // With max_depth 2, {"a":[1]} has depth 2 (object, then array) and passes, while one more array
  // makes 3 and fails.
  shallow.max_depth = 2;
  EXPECT_TRUE(ulmora::parse_json("{\"a\":[1]}", shallow).value);
  EXPECT_EQ(ulmora::parse_json("{\"a\":[[1]]}", shallow).error, too_deep);
}

TEST(ParseJson, LoneSurrogatesReadAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* text;
    std::string value;
  } cases[] = {
      {R"("\ud800")", fffd},
      {R"("\udc00")", fffd},
      {R"("etiket \ud83d")", "etiket " + fffd},
      {R"("\ud83d\ud83d\ude00")", fffd + "\xF0\x9F\x98\x80"},
      {R"("\ude00\ud83d")", fffd + fffd},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      // An escaped backslash before "u" is a backslash and a letter.
      {R"("\\ud800")", "\\ud800"},
      {R"("\\\ud800")", "\\" + fffd},
      {R"("\uD800x")", fffd + "x"},
  };
  for (const auto& c : cases) {
    auto r = ulmora::parse_json(c.text);
    ASSERT_TRUE(r.value) << c.text << ": " << r.error;
    EXPECT_EQ(r.value->get<std::string>(), c.value) << c.text;
  }
  auto keyed = ulmora::parse_json(R"({"\ud800":["\udfff"]})");
  ASSERT_TRUE(keyed.value);
  // Object keys get the same replacement as string values.
  EXPECT_EQ(keyed.value->dump(), "{\"" + fffd + "\":[\"" + fffd + "\"]}");
  // Still refused: broken escapes that no surrogate explains.
  for (const char* bad : {R"("\u12")", R"("\ud800)", R"("\x")"}) EXPECT_FALSE(ulmora::parse_json(bad).value) << bad;
}

TEST(ParseJson, ByteArraysOfAnObjectReadCompactly) {
  ulmora::JsonReadOptions options;
  // At depth 2, the members of the top-level object, a non-empty array of integers from 0 to 255
  // becomes binary. "wide", "mixed", "empty" and "signed" stay arrays.
  options.byte_arrays_at_depth = 2;
  auto r = ulmora::parse_json(
      R"({"data":[0,255,7],"wide":[1,256],"mixed":[1,"x"],"empty":[],"signed":[-1],"inner":[[1,2]],"data":[9]})",
      options);
  ASSERT_TRUE(r.value) << r.error;
  const Json& v = *r.value;
  std::vector<Json> members;
  // Reads the members in stored order: seven, counting both "data" members.
  for (const auto& [k, value] : v.get_ref<const Json::object_t&>()) members.push_back(value);
  ASSERT_EQ(members.size(), 7u);
  EXPECT_TRUE(members[0].is_binary());
  EXPECT_EQ(members[0].get_binary(), (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_EQ(members[1].dump(), "[1,256]");
  EXPECT_EQ(members[2].dump(), R"([1,"x"])");
  EXPECT_EQ(members[3].dump(), "[]");
  EXPECT_EQ(members[4].dump(), "[-1]");
  EXPECT_EQ(members[5].dump(), "[[1,2]]");  // only arrays at the depth asked for
  EXPECT_TRUE(members[6].is_binary());
  // A binary value still describes as a sequence and expands back into a plain array, so readers
  // of it see the same thing either way.
  EXPECT_EQ(ulmora::describe_json(members[0]), "sequence");
  EXPECT_EQ(ulmora::expand_byte_array(members[0]).dump(), "[0,255,7]");
  EXPECT_EQ(ulmora::decode::bytes(members[0]), (std::vector<std::uint8_t>{0, 255, 7}));
  // Without the option, and at the top, arrays stay arrays.
  EXPECT_EQ(ulmora::parse_json(R"({"data":[1,2]})").value->dump(), R"({"data":[1,2]})");
  // The top-level array is at depth 1, so the option leaves it alone.
  EXPECT_EQ(ulmora::parse_json("[1,2]", options).value->dump(), "[1,2]");
}

TEST(ParseJson, HeadOfAnArrayAndWhatPrecededAFailure) {
  ulmora::JsonReadOptions head;
  // head 2 stops reading a top-level array once a third element begins. partial is null on success
  // and, on failure, holds the elements read before it.
  head.head = 2;
  struct Case {
    const char* text;
    const char* value;  // "" when the reading fails
    const char* partial;
  } cases[] = {
      {R"(["k","c",{"a":[[[)", R"(["k","c"])", "null"},
      {R"(["k","c",)", "", R"(["k","c"])"},
      {R"(["k"])", R"(["k"])", "null"},
      {R"(["k",)", "", R"(["k"])"},
      {R"({"a":1})", R"({"a":1})", "null"},
  };
  for (const auto& c : cases) {
    auto r = ulmora::parse_json(c.text, head);
    EXPECT_EQ(r.value ? r.value->dump() : "", c.value) << c.text;
    EXPECT_EQ(r.partial.dump(), c.partial) << c.text;
  }
  // Without options, trailing text fails the read, yet partial still holds the whole array that
  // came before it.
  auto failed = ulmora::parse_json(R"(["k","c",{"x":1}] trailing)");
  EXPECT_FALSE(failed.value);
  EXPECT_EQ(failed.partial.dump(), R"(["k","c",{"x":1}])");
}
