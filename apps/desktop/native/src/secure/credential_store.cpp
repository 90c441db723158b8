/*
 * Checks each entry's name and secret against fixed byte limits before any backend sees them, and
 * holds the text helpers the backends share. credential_entry builds the target as user + "." +
 * kService and throws CommandError through too_long when a limit is passed. check_secret measures
 * the secret as UTF-16 bytes, so a secret of 1,281 units (2,562 bytes) is refused.
 */
#include "secure/credential_store.h"

#include "lib/errors.h"

namespace ulmora::secure {

namespace {
[[noreturn]] void too_long(std::string_view attribute, std::size_t limit) {
  throw CommandError("credential store: attribute `" + std::string(attribute) + "` is longer than the limit of " +
                     std::to_string(limit) + " bytes");
}
}  // namespace

Entry credential_entry(std::string_view user) {
  static_assert(kComment.size() <= kMaxCommentBytes);
  if (user.size() > kMaxUserBytes) too_long("user", kMaxUserBytes);
  Entry entry{std::string(user), std::string(user) + "." + std::string(kService)};
  if (entry.target.empty()) throw CommandError("credential store: attribute `target` is empty");
  if (entry.target.size() > kMaxTargetBytes) too_long("target", kMaxTargetBytes);
  return entry;
}

void check_secret(std::string_view secret) {
  if (utf16_units(secret) * 2 > kMaxSecretUtf16Bytes) too_long("secret", kMaxSecretUtf16Bytes);
}

std::size_t utf16_units(std::string_view utf8) {
  // A four-byte sequence becomes a surrogate pair; every other character is
  // one unit. Continuation bytes add nothing.
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;
    // Example: "é" (C3 A9) adds one unit, because A9 is a continuation byte; a four-byte emoji
    // adds two.
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

void wipe(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace ulmora::secure
