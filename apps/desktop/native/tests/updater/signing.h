/*
 * Makes minisign-format public keys and signatures from Ed25519 key pairs that libsodium generates
 * at run time. make() must come first, because it runs sodium_init. public_text() and
 * signature_text() build the text files. pubkey() and sign() wrap them once more in Base64, which
 * is the form the configuration and the manifests hold.
 */
#pragma once

// Minisign key pairs and signatures made by the tests themselves, so no
// secret key is ever stored.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ulmora::testing {

inline std::string to_base64(std::string_view data) {
  // The encoded length counts the NUL that sodium_bin2base64 writes, so the buffer is one byte
  // longer than the Base64 text.
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

struct TestKey {
  // A random 8-byte key id, copied into the public key and into every signature so that a verifier
  // can match them.
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> pk{};
  std::array<std::uint8_t, 64> sk{};

  static TestKey make() {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init");
    TestKey k;
    crypto_sign_keypair(k.pk.data(), k.sk.data());
    randombytes_buf(k.id.data(), k.id.size());
    return k;
  }

  std::string public_text() const {
    // Key layout before Base64: the two-byte algorithm tag "Ed", the 8-byte id, then the 32-byte
    // public key, 42 bytes in all.
    std::string raw = "Ed";
    raw.append(reinterpret_cast<const char*>(id.data()), id.size());
    raw.append(reinterpret_cast<const char*>(pk.data()), pk.size());
    return "untrusted comment: minisign public key for a test\n" + to_base64(raw) + "\n";
  }
  // As the configuration holds it: Base64 of the key file's text.
  std::string pubkey() const { return to_base64(public_text()); }

  std::string signature_text(std::string_view data, const std::string& trusted_comment, bool prehashed = true) const {
    unsigned char sig[64];
    // Prehashed signing signs the 64-byte BLAKE2b digest of the data and is tagged "ED". Otherwise
    // the data itself is signed and the tag is "Ed".
    if (prehashed) {
      unsigned char digest[64];
      crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk.data());
    } else {
      crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk.data());
    }
    std::string raw = prehashed ? "ED" : "Ed";
    raw.append(reinterpret_cast<const char*>(id.data()), id.size());
    raw.append(reinterpret_cast<const char*>(sig), sizeof sig);
    // The global signature covers the 64-byte data signature followed by the trusted comment.
    // Changing either the comment or the signature invalidates it.
    std::string global_message(reinterpret_cast<const char*>(sig), sizeof sig);
    global_message += trusted_comment;
    unsigned char global[64];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), sk.data());
    return "untrusted comment: signature from a test key\n" + to_base64(raw) + "\ntrusted comment: " + trusted_comment +
           "\n" + to_base64(std::string_view(reinterpret_cast<const char*>(global), 64)) + "\n";
  }
  // As a manifest holds it.
  std::string sign(std::string_view data, const std::string& trusted_comment = "timestamp:1765584000\tfile:setup.exe",
                   bool prehashed = true) const {
    // The default trusted comment holds a timestamp and a file name, separated by a tab.
    return to_base64(signature_text(data, trusted_comment, prehashed));
  }
};

}  // namespace ulmora::testing
