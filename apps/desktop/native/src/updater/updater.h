#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/http.h"
#include "lib/json.h"
#include "updater/installer.h"
#include "updater/semver.h"
#include "updater/target.h"

namespace ulmora::updater {

// The updater's entry of the program's configuration.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of a minisign public-key file
  bool dangerous_insecure_transport_protocol = false;
  bool require_signed_version = false;
};

struct UpdateLimits {
  HttpLimits manifest;  // defaults: 1 MiB, 60 s in all
  HttpLimits package;
  UpdateLimits();
};

// An update offered by the download host, kept for the page under a `rid`.
struct Update {
  std::string current_version;
  Version version;
  std::string announced_version;  // as the manifest wrote it
  std::optional<std::string> date;
  std::optional<std::string> body;
  Json raw;
  std::string url;
  std::string signature;

  // {rid, currentVersion, version, date, body, rawJson}
  Json to_page(std::uint32_t rid) const;
};

class Updater {
 public:
  using EventSink = std::function<void(Json)>;

  Updater(UpdaterSettings settings, std::string current_version, UpdaterTarget target, HttpClient& http,
          UpdateLimits limits = {});

  // Asks the download host. nullopt: no newer version. Throws CommandError
  // with the text for the page.
  std::optional<Update> check() const;

  // Downloads the package, reporting "Started", "Progress" and "Finished"
  // to `events`, and verifies it. Returns the verified bytes; throws
  // CommandError. Nothing is written before the bytes are verified.
  std::string download(const Update& update, const EventSink& events) const;

  // Writes the installer found in the verified package into a new private
  // folder and hands it to the system. Returns once the system took it (the
  // caller then ends the program); throws CommandError.
  void install(std::string_view verified, InstallerSystem& system, bool restart) const;

  const UpdaterTarget& target() const { return target_; }
  const std::string& user_agent() const { return user_agent_; }

 private:
  std::string endpoint_url(const std::string& endpoint) const;
  void verify(const Update& update, std::string_view bytes) const;

  UpdaterSettings settings_;
  std::string current_version_;
  UpdaterTarget target_;
  HttpClient& http_;
  UpdateLimits limits_;
  std::string user_agent_;
};

}  // namespace ulmora::updater
