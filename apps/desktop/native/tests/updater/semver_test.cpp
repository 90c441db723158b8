/*
 * Table-driven tests of the Version type: each case parses text, then checks the printed form, a
 * refusal, the precedence order in both directions, or equality.
 */
#include <gtest/gtest.h>

#include "updater/semver.h"

using ulmora::updater::compare_precedence;
using ulmora::updater::Version;

TEST(Semver, ParsesAndPrintsValidVersions) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"0.1.2", "0.1.2"},
      {"10.20.30", "10.20.30"},
      {"0.1.3-beta.1", "0.1.3-beta.1"},
      {"1.0.0-alpha-a.b-c-somethinglong+build.1-aef.1-its-okay",
       "1.0.0-alpha-a.b-c-somethinglong+build.1-aef.1-its-okay"},
      {"1.0.0+001", "1.0.0+001"},  // leading zeros are fine in build metadata
  };
  for (const auto& c : cases) {
    auto v = Version::parse(c.text);
    // ASSERT rather than EXPECT, because the next line dereferences the optional and would crash
    // after a failed parse.
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->to_string(), c.printed);
  }
}

TEST(Semver, RefusesWhatIsNotASemanticVersion) {
  // The refused cases include empty and partial versions, a fourth part, leading zeros in numeric
  // parts and in a numeric pre-release, empty pre-release or build parts, an empty identifier
  // between dots, surrounding spaces, a "v" prefix, a non-ASCII identifier and a major part too
  // large to hold.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.3-a..b", "1.2.3 ",
        " 1.2.3", "v1.2.3", "1.2.-3", "1.2.3-ä", "a.b.c", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(Version::parse(text)) << '"' << text << '"';
  }
}

TEST(Semver, LenientParseDropsEveryLeadingV) {
  EXPECT_EQ(Version::parse_lenient("v0.1.3")->to_string(), "0.1.3");
  EXPECT_EQ(Version::parse_lenient("vv0.1.3")->to_string(), "0.1.3");
  // Only a lower-case v is dropped; an upper-case V, or a space after the v, still fails.
  EXPECT_FALSE(Version::parse_lenient("V0.1.3"));
  EXPECT_FALSE(Version::parse_lenient("v 0.1.3"));
}

TEST(Semver, PrecedenceFollowsTheSemverRules) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"0.1.3", "0.1.2", 1},
      {"0.1.2", "0.1.2", 0},
      {"0.1.2-beta.1", "0.1.2", -1},  // a pre-release ranks below its release
      {"0.1.3-beta.1", "0.1.2", 1},
      {"0.2.0", "0.1.99", 1},
      {"1.0.0", "0.99.99", 1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},  // numeric ranks below alphanumeric
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},      // numerically, not as text
      {"1.0.0-beta.11", "1.0.0-rc.1", -1},
      {"1.0.0+build.2", "1.0.0+build.1", 0},  // build metadata does not count
      {"0.1.2+5", "0.1.2", 0},
  };
  for (const auto& c : cases) {
    // Each pair is compared both ways. A case expecting 1 therefore also proves that the reverse
    // gives -1, and a 0 must stay 0.
    EXPECT_EQ(compare_precedence(*Version::parse(c.a), *Version::parse(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_precedence(*Version::parse(c.b), *Version::parse(c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(Semver, EqualityIncludesBuildMetadata) {
  // Unlike precedence, equality counts build metadata and the pre-release. The lenient parse of
  // "v0.1.3" still equals the strict parse of "0.1.3".
  EXPECT_TRUE(*Version::parse("0.1.3") == *Version::parse_lenient("v0.1.3"));
  EXPECT_FALSE(*Version::parse("0.1.3+a") == *Version::parse("0.1.3"));
  EXPECT_FALSE(*Version::parse("0.1.3-rc.1") == *Version::parse("0.1.3"));
}
