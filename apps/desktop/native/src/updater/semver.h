#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulmora::updater {

// A semantic version (semver.org 2.0.0): major.minor.patch, an optional
// pre-release after "-" and optional build metadata after "+".
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers
  std::vector<std::string> build;  // kept for display and equality only

  std::string to_string() const;

  // Strict parse: no leading zeros in numeric parts, no blanks, nothing else.
  static std::optional<Version> parse(std::string_view text);
  // As release manifests and signed comments write it: any leading "v"
  // characters are dropped first ("v0.1.3", "vv1.0.0").
  static std::optional<Version> parse_lenient(std::string_view text);
};

// Precedence order of semver.org item 11: build metadata does not count, a
// pre-release ranks below its release. Returns <0, 0 or >0.
int compare_precedence(const Version& a, const Version& b);

// Same version including build metadata (what a signed version must match).
bool operator==(const Version& a, const Version& b);

}  // namespace ulmora::updater
