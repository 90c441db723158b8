#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ulmora::secure {

// Every entry of the program lives under this service.
inline constexpr std::string_view kService = "app.ulmora.desktop";

// Shown next to each entry in the system's credential manager.
inline constexpr std::string_view kComment = "Ulmora credential store 1";

// The platform limits of one entry, enforced before any store call so that
// every backend refuses the same names and secrets the Windows one would.
inline constexpr std::size_t kMaxUserBytes = 513;
inline constexpr std::size_t kMaxTargetBytes = 32767;
inline constexpr std::size_t kMaxCommentBytes = 256;
inline constexpr std::size_t kMaxSecretUtf16Bytes = 2560;

// One entry of the store: the user name within the service, and the target
// name that identifies it system-wide (user + "." + service).
struct Entry {
  std::string user;
  std::string target;
};

// Checks the limits and builds the entry; throws CommandError otherwise.
Entry credential_entry(std::string_view user);

// Throws CommandError when the secret's UTF-16 form is over the limit.
void check_secret(std::string_view secret);

// One platform store of generic credentials. Every failure throws
// CommandError with the store's text.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The secret, or nullopt when the store has no such entry.
  virtual std::optional<std::string> read(const Entry& entry) = 0;
  // Creates or replaces the entry.
  virtual void write(const Entry& entry, std::string_view secret) = 0;
  // Deleting an entry that does not exist is not a failure.
  virtual void remove(const Entry& entry) = 0;
};

// The store of the signed-in user on this platform: the Secret Service on
// Linux, Credential Manager on Windows.
std::unique_ptr<CredentialStore> system_credential_store();

// Text helpers shared by the backends.
std::size_t utf16_units(std::string_view utf8);
// Overwrites a buffer that held a secret so the bytes do not linger in freed
// memory; the volatile access keeps the compiler from dropping the stores.
void wipe(void* data, std::size_t size);
inline void wipe(std::string& s) { wipe(s.data(), s.size()); }

}  // namespace ulmora::secure
