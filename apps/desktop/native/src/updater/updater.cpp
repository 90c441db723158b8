/*
 * Drives an update through three steps: check, download and install. check asks each configured
 * endpoint in turn, stops at the first manifest that parses, and returns an Update only when that
 * version ranks above the running one. download streams the package through PackageSink, which
 * emits Started and Progress events, and returns the bytes only after verify accepts them. install
 * takes the installer out of those verified bytes, writes it into a private directory and launches
 * it. Failures reach the page as CommandError.
 */
#include "updater/updater.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "lib/errors.h"
#include "updater/log.h"
#include "updater/manifest.h"
#include "updater/minisign.h"
#include "updater/package.h"

namespace ulmora::updater {
namespace {

const char* const kNoValidRelease = "Could not fetch a valid release JSON from the remote";

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a value that itself contains a placeholder is
  // not expanded again.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool uses_https(const std::string& url) {
  std::size_t colon = url.find("://");
  return colon != std::string::npos && lower(url.substr(0, colon)) == "https";
}

// Streams the package into memory and reports the download events.
class PackageSink final : public HttpSink {
 public:
  PackageSink(const Updater::EventSink& events, std::uint64_t max_bytes) : events_(events), max_bytes_(max_bytes) {}

  bool on_response(long status, std::optional<std::uint64_t> length) override {
    // The status and the announced length are checked before any body arrives; the failure text is
    // kept so that download can report it.
    if (status < 200 || status > 299) {
      failure = "Download request failed with status: " + std::to_string(status);
      return false;
    }
    if (length && *length > max_bytes_) {
      failure = too_large();
      return false;
    }
    if (length) body.reserve(static_cast<std::size_t>(*length));
    events_(Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
    return true;
  }
  bool on_data(std::string_view piece) override {
    // The cap applies to the bytes actually received, so a missing or false Content-Length cannot
    // get past it.
    if (body.size() + piece.size() > max_bytes_) {
      failure = too_large();
      return false;
    }
    body.append(piece);
    events_(Json{{"event", "Progress"}, {"data", {{"chunkLength", piece.size()}}}});
    return true;
  }

  std::string failure;
  std::string body;

 private:
  std::string too_large() const { return "the update package is larger than " + std::to_string(max_bytes_) + " bytes"; }
  // This is a reference, so the event sink passed in must outlive this object, as it does inside
  // download.
  const Updater::EventSink& events_;
  std::uint64_t max_bytes_;
};

}  // namespace

UpdateLimits::UpdateLimits() {
  manifest.connect_timeout = std::chrono::seconds(15);
  manifest.total_timeout = std::chrono::seconds(60);
  manifest.low_speed_time = std::chrono::seconds(30);
  // 1 << 20 is 1,048,576 bytes for a manifest; 256 << 20 below is 268,435,456 bytes for a package.
  manifest.max_body_bytes = 1 << 20;
  // A package may take long on a slow line, so only a stall ends it.
  package.connect_timeout = std::chrono::seconds(15);
  package.total_timeout = std::chrono::milliseconds(0);
  package.low_speed_time = std::chrono::seconds(60);
  package.max_body_bytes = 256ull << 20;
}

Json Update::to_page(std::uint32_t rid) const {
  return Json{{"rid", rid},
              {"currentVersion", current_version},
              {"version", version.to_string()},
              {"date", date ? Json(*date) : Json(nullptr)},
              {"body", body ? Json(*body) : Json(nullptr)},
              {"rawJson", raw}};
}

Updater::Updater(UpdaterSettings settings, std::string current_version, UpdaterTarget target, HttpClient& http,
                 UpdateLimits limits)
    : settings_(std::move(settings)),
      current_version_(std::move(current_version)),
      target_(std::move(target)),
      http_(http),
      limits_(limits),
      user_agent_("ulmora-updater/" + current_version_) {}

std::string Updater::endpoint_url(const std::string& endpoint) const {
  std::string url = endpoint;
  const std::pair<const char*, const std::string*> values[] = {{"current_version", &current_version_},
                                                               {"target", &target_.target},
                                                               {"arch", &target_.arch},
                                                               {"bundle_type", &target_.bundle_type}};
  for (const auto& [name, value] : values) {
    replace_all(url, "{{" + std::string(name) + "}}", *value);
    replace_all(url, "%7B%7B" + std::string(name) + "%7D%7D", *value);
  }
  return url;
}

std::optional<Update> Updater::check() const {
  // Every endpoint is checked for https before any request, so one insecure entry stops the whole
  // check unless the insecure setting is on.
  if (settings_.endpoints.empty()) throw CommandError("Updater does not have any endpoints set.");
  if (!settings_.dangerous_insecure_transport_protocol) {
    for (const auto& endpoint : settings_.endpoints) {
      if (!uses_https(endpoint)) {
        throw CommandError("The configured updater endpoint must use a secure protocol like `https`.");
      }
    }
  }

  auto current = Version::parse(current_version_);
  if (!current) throw CommandError("the program's own version `" + current_version_ + "` is not a semantic version");

  std::optional<Manifest> manifest;
  for (const auto& endpoint : settings_.endpoints) {
    // A secure endpoint stays secure: a redirect may not lead the manifest
    // request off https.
    HttpRequest request{endpoint_url(endpoint),
                        {{"Accept", "application/json"}, {"User-Agent", user_agent_}},
                        limits_.manifest,
                        settings_.dangerous_insecure_transport_protocol ? "http,https" : "https"};
    WholeBody sink;
    try {
      http_.get(request, sink);
    } catch (const std::exception& e) {
      log("update endpoint " + request.url + " failed: " + e.what());
      // A failing endpoint is logged and the next one is tried; the check fails only when no
      // endpoint yields a manifest.
      continue;
    }
    // A 204 means the host offers no update, and this ends the check at once without trying later
    // endpoints.
    if (sink.status == 204) return std::nullopt;
    if (sink.status < 200 || sink.status > 299) {
      log("update endpoint " + request.url + " answered with status " + std::to_string(sink.status));
      continue;
    }
    try {
      manifest = parse_manifest(sink.body);
      break;
    } catch (const ManifestError& e) {
      log(std::string("failed to deserialize update response: ") + e.what());
    }
  }
  if (!manifest) throw CommandError(kNoValidRelease);

  // An equal or older version is no update, and build metadata does not count: 1.2.0+b2 against a
  // running 1.2.0 gives none.
  if (compare_precedence(manifest->version, *current) <= 0) return std::nullopt;

  PlatformEntry entry;
  try {
    entry = choose_platform(*manifest, target_.platform_keys());
  } catch (const ManifestError& e) {
    throw CommandError(e.what());
  }
  // The version as the manifest wrote it (or its "name" when there is no "version"); verify uses
  // it when the signed version is not a semantic version.
  const Json* announced = find_last_member(manifest->raw, "version");
  if (announced == nullptr) announced = find_last_member(manifest->raw, "name");
  return Update{current_version_,   manifest->version, announced->get<std::string>(),
                manifest->pub_date, manifest->notes,   manifest->raw,
                entry.url,          entry.signature};
}

std::string Updater::download(const Update& update, const EventSink& events) const {
  HttpRequest request{
      update.url, {{"Accept", "application/octet-stream"}, {"User-Agent", user_agent_}}, limits_.package};
  PackageSink sink(events, limits_.package.max_body_bytes);
  try {
    http_.get(request, sink);
  } catch (const HttpAborted&) {
    // When the sink stopped the transfer, its failure text is the reason; other HTTP errors pass
    // on their own text.
    throw CommandError(sink.failure);
  } catch (const HttpError& e) {
    throw CommandError(e.what());
  }
  // Finished is sent once the bytes are in, but verify may still refuse them, and then nothing is
  // returned.
  events(Json{{"event", "Finished"}});
  verify(update, sink.body);
  return std::move(sink.body);
}

void Updater::verify(const Update& update, std::string_view bytes) const {
  try {
    PublicKey key = PublicKey::from_base64_text(settings_.pubkey);
    Signature signature = Signature::from_base64_text(update.signature);
    updater::verify(key, signature, bytes);

    // The signature has already been checked, so the trusted comment read here is covered by the
    // global signature.
    auto signed_for = signed_version(signature.trusted_comment);
    if (!signed_for) {
      if (settings_.require_signed_version) {
        throw CommandError("The update signature does not name the version it was signed for.");
      }
      return;
    }
    auto parsed = Version::parse_lenient(*signed_for);
    // A signed version that parses must equal the manifest version, build metadata included, so
    // "v1.2.0" matches 1.2.0. One that does not parse is compared as text with the announced
    // version.
    bool same = parsed ? *parsed == update.version : *signed_for == update.announced_version;
    if (!same) {
      throw CommandError("The update was signed for version " + *signed_for +
                         " but the update endpoint announced version " + update.announced_version +
                         ". The endpoint response may have been tampered with to force installing a different "
                         "release.");
    }
  } catch (const VerifyError& e) {
    throw CommandError(e.what());
  }
}

void Updater::install(std::string_view verified, InstallerSystem& system, bool restart) const {
  // The installer is taken from bytes that verify has accepted, and the package cap also limits a
  // zipped installer.
  InstallerPayload payload = find_installer(verified, target_, limits_.package.max_body_bytes);
  std::filesystem::path file;
  try {
    file = system.make_private_dir() / ("installer" + payload.format->extension);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(payload.bytes.data(), static_cast<std::streamsize>(payload.bytes.size()));
    out.close();
    // The stream does not throw on its own, so its state is tested after close, which also catches
    // a failed flush.
    if (!out) throw std::system_error(errno, std::generic_category(), "writing " + file.string());
  } catch (const std::system_error& e) {
    throw CommandError(std::string("the installer could not be saved: ") + e.what());
  }
  InstallCommand command = installer_command(payload.format->kind, file.string(), restart, system.program_arguments(),
                                             payload.format->kind == InstallerKind::msi ? system.msiexec_path() : "");
  log("Executing updater " + command.program + " with parameters: " + command.parameters);
  system.launch(command);
}

}  // namespace ulmora::updater
