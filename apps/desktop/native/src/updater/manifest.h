#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/json.h"
#include "updater/semver.h"

namespace ulmora::updater {

struct PlatformEntry {
  std::string url;
  std::string signature;
};

// A release manifest from the download host.
struct Manifest {
  Version version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // a valid RFC 3339 date-time when present
  // The map form, in the manifest's order; empty when the manifest uses the
  // top-level form.
  std::optional<std::vector<std::pair<std::string, PlatformEntry>>> platforms;
  std::optional<std::string> url;        // top-level form
  std::optional<std::string> signature;  // top-level form
  Json raw;
};

// Why a manifest was not read; what() goes to the log only.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a manifest; throws ManifestError with the reason.
Manifest parse_manifest(std::string_view body);

// The entry for this build: the first of `keys` present in the map form, or
// the top-level url and signature. Throws ManifestError with the text the
// page receives.
PlatformEntry choose_platform(const Manifest& manifest, const std::vector<std::string>& keys);

// RFC 3339 date-time ("2026-12-01T09:30:00Z", "...+03:00", fractions).
bool is_rfc3339(std::string_view text);

}  // namespace ulmora::updater
