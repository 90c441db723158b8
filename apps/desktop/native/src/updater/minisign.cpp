/*
 * Parses minisign public keys and signature files, from their text or from Base64 of that text,
 * and checks a package against them with libsodium's Ed25519. from_text splits the text with
 * lines_of, decodes the Base64 lines and copies fixed slices of the binary into the struct's
 * arrays. verify then checks the key ids, the signature over the data (or over its BLAKE2b-512
 * digest), and the global signature over the signature and the trusted comment. Each libsodium
 * entry point calls ensure_sodium first, so no separate start-up step is needed.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace ulmora::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
const char* const kBadKey = "the updater's public key is not a valid minisign public key";
const char* const kBadSignature = "the update's signature is not a valid minisign signature";

// Runs sodium_init once per process; if it fails, the exception leaves the flag unset, so a later
// call tries again.
void ensure_sodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw VerifyError("the signature library could not be initialised");
  });
}

// Lines of a minisign file. Files written on Windows may end their lines in
// CR LF; the trailing CR is not part of the line (and never of the trusted
// comment that the global signature covers).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  ensure_sodium();
  // Base64 gives at most 3 bytes per 4 characters, and the extra 3 cover a length that is not a
  // multiple of 4. Example: a 56-character key line gets a 45-byte buffer and decodes to 42 bytes.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // No characters are ignored and end must reach the last character, so whitespace or anything
  // after valid Base64 makes the decode fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::string key_id_hex(const std::array<std::uint8_t, 8>& id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Bytes are printed from the last to the first: an id stored as 01 02 ... 08 prints as
  // "0807060504030201".
  for (int i = 7; i >= 0; --i) {
    out += digits[id[i] >> 4];
    out += digits[id[i] & 15];
  }
  return out;
}

PublicKey PublicKey::from_text(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 2 || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix) throw VerifyError(kBadKey);
  auto raw = base64_decode(lines[1]);
  // The 42 bytes are 2 algorithm bytes ("Ed"), the 8-byte key id at offset 2 and the 32-byte
  // Ed25519 key at offset 10.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) throw VerifyError(kBadKey);
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

PublicKey PublicKey::from_base64_text(std::string_view base64) {
  auto text = base64_decode(base64);
  if (!text) throw VerifyError(kBadKey);
  return from_text(*text);
}

Signature Signature::from_text(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 4 || lines[0].substr(0, kUntrustedPrefix.size()) != kUntrustedPrefix ||
      lines[2].substr(0, kTrustedPrefix.size()) != kTrustedPrefix) {
    throw VerifyError(kBadSignature);
  }
  auto raw = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The first Base64 line holds 74 bytes: 2 algorithm bytes, the 8-byte key id at offset 2 and the
  // 64-byte signature at offset 10; the last line is the 64-byte global signature.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) throw VerifyError(kBadSignature);
  Signature sig;
  // "ED" marks a signature over the BLAKE2b-512 digest of the data, and "Ed" one over the data
  // itself.
  if (raw->compare(0, 2, "ED") == 0) {
    sig.prehashed = true;
  } else if (raw->compare(0, 2, "Ed") == 0) {
    sig.prehashed = false;
  } else {
    throw VerifyError("the update's signature uses an unsupported algorithm");
  }
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Signature Signature::from_base64_text(std::string_view base64) {
  auto text = base64_decode(base64);
  if (!text) throw VerifyError(kBadSignature);
  return from_text(*text);
}

void verify(const PublicKey& key, const Signature& sig, std::string_view data) {
  ensure_sodium();
  // Comparing the ids first gives a readable reason, with both ids in minisign's hex form, when
  // the package was signed with another key.
  if (key.key_id != sig.key_id) {
    throw VerifyError("the update was signed with key " + key_id_hex(sig.key_id) + ", not with the updater's key " +
                      key_id_hex(key.key_id));
  }
  int bad;
  if (sig.prehashed) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    bad = crypto_sign_verify_detached(sig.signature.data(), digest, sizeof digest, key.key.data());
  } else {
    bad = crypto_sign_verify_detached(sig.signature.data(), reinterpret_cast<const unsigned char*>(data.data()),
                                      data.size(), key.key.data());
  }
  if (bad != 0) throw VerifyError("the update's signature does not match its contents");

  // The global signature covers the 64 signature bytes followed by the trusted comment without its
  // prefix. A changed comment, and with it the signed version, fails here even when the data check
  // passed.
  std::string global(sig.signature.begin(), sig.signature.end());
  global += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                  global.size(), key.key.data()) != 0) {
    throw VerifyError("the update's trusted comment does not match its signature");
  }
}

std::optional<std::string> signed_version(std::string_view comment) {
  constexpr std::string_view prefix = "version:";
  std::size_t start = 0;
  // The comment is split at tabs, and the first field starting with "version:" wins:
  // "timestamp:1\tversion:1.2.0" gives "1.2.0". The <= lets an empty comment be checked once, as
  // one empty field.
  while (start <= comment.size()) {
    std::size_t tab = comment.find('\t', start);
    std::string_view field =
        comment.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (field.substr(0, prefix.size()) == prefix) return std::string(field.substr(prefix.size()));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return std::nullopt;
}

}  // namespace ulmora::updater
