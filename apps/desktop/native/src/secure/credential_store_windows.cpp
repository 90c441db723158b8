// Windows Credential Manager: one generic credential per entry, the secret
// as UTF-16 little-endian, kept across log-ons and roaming with the profile.
#include "secure/credential_store.h"

#include "lib/errors.h"

// windows.h first: wincred.h depends on its definitions.
#include <windows.h>

#include <wincred.h>

#include <vector>

namespace ulmora::secure {

namespace {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) throw CommandError("credential store: a name or secret is not valid UTF-8");
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD len =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (len > 0 && buffer) {
    while (len > 0 && (buffer[len - 1] == L'\r' || buffer[len - 1] == L'\n' || buffer[len - 1] == L' ')) --len;
    int n = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(len), text.data(), n, nullptr, nullptr);
  }
  if (buffer) LocalFree(buffer);
  if (text.empty()) text = "unknown error";
  return text;
}

[[noreturn]] void fail(const char* call, DWORD code) {
  throw CommandError(std::string("credential store: ") + call + " failed: " + system_message(code) + " (os error " +
                     std::to_string(code) + ")");
}

// Strict UTF-16LE to UTF-8: a lone surrogate or an odd byte count is an
// error, never a silent replacement, so a damaged entry is reported.
std::optional<std::string> from_utf16le(const unsigned char* bytes, std::size_t size) {
  if (size % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; i += 2) {
    std::uint32_t cp = bytes[i] | (bytes[i + 1] << 8);
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 3 >= size) return std::nullopt;
      std::uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return std::nullopt;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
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
