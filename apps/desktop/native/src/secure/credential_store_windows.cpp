// Windows Credential Manager: one generic credential per entry, the secret
// as UTF-16 little-endian, kept across log-ons and roaming with the profile.
#include "secure/credential_store.h"

#include "lib/errors.h"
#include "lib/text_windows.h"

// windows.h first: wincred.h depends on its definitions.
#include <windows.h>

#include <wincred.h>

#include <cstring>

namespace ulmora::secure {

namespace {

// Names and secrets go in exactly as given: a character replaced for being
// no text would name another entry or change the secret.
std::wstring widen(std::string_view utf8) {
  auto wide = win::widen_exact(utf8);
  if (!wide) throw CommandError("credential store: a name or secret is not valid UTF-8");
  return std::move(*wide);
}

[[noreturn]] void fail(const char* call, DWORD code) {
  throw CommandError(std::string("credential store: ") + call + " failed: " + win::os_error(code));
}

// Strict UTF-16LE to UTF-8: a lone surrogate or an odd byte count is an
// error, never a silent replacement, so a damaged entry is reported.
std::optional<std::string> from_utf16le(const unsigned char* bytes, std::size_t size) {
  if (size % 2 != 0) return std::nullopt;
  std::wstring units(size / 2, L'\0');
  std::memcpy(units.data(), bytes, size);
  auto text = win::narrow_exact(units);
  SecureZeroMemory(units.data(), size);
  return text;
}

class CredentialManagerStore final : public CredentialStore {
 public:
  std::optional<std::string> read(const Entry& entry) override {
    std::wstring target = widen(entry.target);
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
      DWORD code = GetLastError();
      if (code == ERROR_NOT_FOUND) return std::nullopt;
      fail("CredReadW", code);
    }
    auto secret = from_utf16le(cred->CredentialBlob, cred->CredentialBlobSize);
    SecureZeroMemory(cred->CredentialBlob, cred->CredentialBlobSize);
    CredFree(cred);
    if (!secret) throw CommandError("credential store: the secret of `" + entry.user + "` is not valid UTF-16");
    return secret;
  }

  void write(const Entry& entry, std::string_view secret) override {
    std::wstring target = widen(entry.target);
    std::wstring user = widen(entry.user);
    std::wstring comment = widen(kComment);
    std::wstring blob = widen(secret);
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    cred.UserName = user.data();
    cred.Comment = comment.data();
    cred.Persist = CRED_PERSIST_ENTERPRISE;
    cred.CredentialBlobSize = static_cast<DWORD>(blob.size() * sizeof(wchar_t));
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    BOOL ok = CredWriteW(&cred, 0);
    DWORD code = ok ? 0 : GetLastError();
    SecureZeroMemory(blob.data(), blob.size() * sizeof(wchar_t));
    if (!ok) fail("CredWriteW", code);
  }

  void remove(const Entry& entry) override {
    std::wstring target = widen(entry.target);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
      DWORD code = GetLastError();
      if (code != ERROR_NOT_FOUND) fail("CredDeleteW", code);
    }
  }
};

}  // namespace

std::unique_ptr<CredentialStore> system_credential_store() { return std::make_unique<CredentialManagerStore>(); }

}  // namespace ulmora::secure
