/*
 * Tests the update manifest reader and the platform chooser. parse_manifest turns JSON text into a
 * Manifest, accepting either a platforms map or a top-level url and signature, and throws
 * ManifestError for anything malformed. choose_platform then takes the manifest and an ordered
 * list of platform keys and returns one PlatformEntry, or throws ManifestError with a worded
 * message. The RFC 3339 check that pub_date must pass is also tested directly through is_rfc3339.
 */
#include <gtest/gtest.h>

#include "updater/manifest.h"

using namespace ulmora::updater;

TEST(Manifest, ReadsBothForms) {
  Manifest m = parse_manifest(R"({"version":"v0.1.3","notes":"Yeni","pub_date":"2026-12-01T09:30:00Z",
    "platforms":{"windows-x86_64":{"url":"https://d.example/a.exe","signature":"s1"},
                 "windows-x86_64-nsis":{"url":"https://d.example/b.exe","signature":"s2"}}})");
  EXPECT_EQ(m.version.to_string(), "0.1.3");
  EXPECT_EQ(m.notes, "Yeni");
  EXPECT_EQ(m.pub_date, "2026-12-01T09:30:00Z");
  ASSERT_TRUE(m.platforms);
  EXPECT_EQ(m.platforms->size(), 2u);
  // The installer kind's own key wins over the plain one, whatever the order.
  EXPECT_EQ(choose_platform(m, {"windows-x86_64-nsis", "windows-x86_64"}).url, "https://d.example/b.exe");

  // This is the top-level form. There is no platforms map, "name" stands in the version's place,
  // and the unknown "extra" field does not make parsing fail.
  Manifest top = parse_manifest(R"({"name":"0.2.0","url":"https://d.example/c.zip","signature":"s3","extra":1})");
  EXPECT_EQ(top.version.to_string(), "0.2.0");
  EXPECT_EQ(top.notes, std::nullopt);
  // With no platforms map, choose_platform returns the top-level url and signature whatever keys
  // it is given.
  PlatformEntry e = choose_platform(top, {"windows-x86_64-nsis", "windows-x86_64"});
  EXPECT_EQ(e.url, "https://d.example/c.zip");
  EXPECT_EQ(e.signature, "s3");
}

TEST(Manifest, FallsBackOnlyToThePlainPlatformKey) {
  Manifest m = parse_manifest(R"({"version":"0.1.3","platforms":{
    "windows-x86_64":{"url":"https://d.example/a.exe","signature":"s"}}})");
  EXPECT_EQ(choose_platform(m, {"windows-x86_64-nsis", "windows-x86_64"}).url, "https://d.example/a.exe");

  // The message names the fallback keys in the order they were passed to choose_platform.
  const std::string missing =
      "None of the fallback platforms `windows-x86_64-nsis`, `windows-x86_64` were found in the response "
      "`platforms` object";
  // Each map lacks both wanted keys: an msi-suffixed key, another architecture, and an empty map.
  // None of them is taken as a near match.
  for (const char* platforms : {R"({"windows-x86_64-msi":{"url":"https://d.example/a.msi","signature":"s"}})",
                                R"({"windows-aarch64":{"url":"https://d.example/a.exe","signature":"s"}})", "{}"}) {
    Manifest other = parse_manifest(std::string(R"({"version":"0.1.3","platforms":)") + platforms + "}");
    try {
      choose_platform(other, {"windows-x86_64-nsis", "windows-x86_64"});
      ADD_FAILURE() << platforms;
    } catch (const ManifestError& e) {
      EXPECT_EQ(e.what(), missing);
    }
  }
}

TEST(Manifest, TopLevelFormNeedsUrlAndSignature) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {R"({"version":"0.1.3","signature":"s"})", "the `url` field was not set on the updater response"},
      {R"({"version":"0.1.3","url":"https://d.example/a.exe"})",
       "the `signature` field was not set on the updater response"},
  };
  for (const auto& c : cases) {
    // Parsing succeeds even without url or signature, because this call sits outside the try. The
    // missing field is only refused when choose_platform reaches for the top-level entry.
    Manifest m = parse_manifest(c.json);
    try {
      choose_platform(m, {"windows-x86_64-nsis"});
      ADD_FAILURE() << c.json;
    } catch (const ManifestError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST(Manifest, RefusesInvalidManifests) {
  // Among the refusals: a two-part version and a word as a version, "name" beside "version", a
  // pub_date with no time or with 30 February, a non-string notes, a platforms array, an entry
  // missing url or signature, and url values that do not parse as URLs.
  for (const char* json : {
           "",
           "[]",
           "not json",
           R"({"notes":"no version"})",
           R"({"version":1})",
           R"({"version":"0.1"})",
           R"({"version":"latest"})",
           R"({"version":"0.1.3","name":"0.1.3"})",  // the same field twice
           R"({"version":"0.1.3","version":"0.1.4"})",
           R"({"version":"0.1.3","pub_date":"2026-12-01"})",
           R"({"version":"0.1.3","pub_date":"2026-02-30T00:00:00Z"})",
           R"({"version":"0.1.3","pub_date":"yesterday"})",
           R"({"version":"0.1.3","notes":5})",
           R"({"version":"0.1.3","platforms":[]})",
           R"({"version":"0.1.3","platforms":{"windows-x86_64":{"signature":"s"}}})",
           R"({"version":"0.1.3","platforms":{"windows-x86_64":{"url":"https://d.example/a.exe"}}})",
           R"({"version":"0.1.3","platforms":{"windows-x86_64":{"url":"no url","signature":"s"}}})",
           R"({"version":"0.1.3","url":"://x","signature":"s"})",
       }) {
    EXPECT_THROW(parse_manifest(json), ManifestError) << json;
  }
}

TEST(Manifest, Rfc3339DateTimes) {
  // Accepted forms include lower-case t and z, fractional seconds with an offset, and second 60 on
  // 29 February of the leap year 2024. A space in place of the T is accepted too.
  for (const char* ok : {"2026-12-01T09:30:00Z", "2026-12-01t09:30:00z", "2026-12-01T09:30:00.123+03:00",
                         "2024-02-29T23:59:60-01:30", "2026-12-01 09:30:00Z"}) {
    EXPECT_TRUE(is_rfc3339(ok)) << ok;
  }
  // Refused forms: a date alone, a missing offset, month 13, 29 February in the non-leap year
  // 2025, hour 24, a dot with no digits, a one-digit offset hour, and trailing text after the Z.
  for (const char* bad :
       {"2026-12-01", "2026-12-01T09:30:00", "2026-13-01T09:30:00Z", "2025-02-29T00:00:00Z", "2026-12-01T24:00:00Z",
        "2026-12-01T09:30:00.Z", "2026-12-01T09:30:00+3:00", "2026-12-01T09:30:00Zjunk"}) {
    EXPECT_FALSE(is_rfc3339(bad)) << bad;
  }
}
