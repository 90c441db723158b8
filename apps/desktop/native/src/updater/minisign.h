#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ulmora::updater {

// A minisign public key: the 8-byte key id and the Ed25519 key.
struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};

  // From the text of a minisign public-key file (an untrusted comment line,
  // then the Base64 key line). Throws VerifyError.
  static PublicKey from_text(std::string_view text);
  // From Base64 of that text, as the program's configuration holds it.
  static PublicKey from_base64_text(std::string_view base64);
};

// A minisign signature file: the signature over the data (prehashed with
// BLAKE2b-512, or over the data itself in the legacy form), the trusted
// comment and the global signature over both.
struct Signature {
  bool prehashed = true;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without the "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};

  static Signature from_text(std::string_view text);
  static Signature from_base64_text(std::string_view base64);
};

// Why a package was refused; what() is the text the page receives.
class VerifyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Verifies `data` against the signature with the key; throws VerifyError.
// The key ids must agree, the signature must cover the data and the global
// signature must cover the signature and its trusted comment.
void verify(const PublicKey& key, const Signature& signature, std::string_view data);

// The key id as minisign prints it (the little-endian id as 16 hex digits).
std::string key_id_hex(const std::array<std::uint8_t, 8>& id);

// Decodes standard Base64 with padding; nullopt when it is not.
std::optional<std::string> base64_decode(std::string_view text);

// The version named by a "version:" field of a tab-separated trusted
// comment, or nullopt when the comment has none.
std::optional<std::string> signed_version(std::string_view trusted_comment);

}  // namespace ulmora::updater
