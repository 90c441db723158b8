// Runs under wine: the credential store's commands over the real Windows
// Credential Manager. Prints "ok <check>" or "not ok <check>: <detail>" per
// check and exits non-zero when any failed.
#include "lib/errors.h"
#include "lib/text_windows.h"
#include "secure/chunked_secret.h"
#include "secure/commands.h"
#include "secure/credential_store.h"

#include "../support/answer.h"
#include "alike_cases.h"

// windows.h first: wincred.h depends on its definitions.
#include <windows.h>

#include <wincred.h>

#include <cstdio>
#include <string>

using namespace ulmora;

namespace {

// Counts failed checks; main exits with 1 when any failed.
int failures = 0;

// Prints one result line; a failure also prints its detail and adds to failures.
void report(const char* check, bool ok, const std::string& detail = "") {
  if (ok) {
    std::printf("ok %s\n", check);
  } else {
    ++failures;
    std::printf("not ok %s: %s\n", check, detail.c_str());
  }
}

// Dispatches command and returns the answer's value. When ok is given, it receives whether the
// command succeeded.
Json call(Dispatcher& d, const std::string& command, Json args, bool* ok = nullptr) {
  // The store's commands answer before dispatch returns.
  testing::Answer answer;
  Invocation inv;
  inv.command = command;
  inv.args = std::move(args);
  inv.responder = answer.responder();
  d.dispatch(std::move(inv));
  if (ok) *ok = answer.ok;
  return answer.value;
}

std::wstring wide(const std::string& s) { return win::widen(s); }

// One credential's fields as the Credential Manager holds them, read without the commands. found
// stays false when the read fails.
struct Raw {
  bool found = false;
  DWORD type = 0, persist = 0;
  std::wstring user, comment, blob;
  std::size_t blob_bytes = 0;
};

// Reads the generic credential whose target is the name plus ".app.ulmora.desktop", the same
// naming the commands use.
Raw read_raw(const std::string& user) {
  Raw raw;
  PCREDENTIALW cred = nullptr;
  std::wstring target = wide(user + ".app.ulmora.desktop");
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) return raw;
  raw.found = true;
  raw.type = cred->Type;
  raw.persist = cred->Persist;
  raw.user = cred->UserName ? cred->UserName : L"";
  raw.comment = cred->Comment ? cred->Comment : L"";
  raw.blob_bytes = cred->CredentialBlobSize;
  // The blob is UTF-16 without a terminator, so half its byte size is the unit count. An odd last
  // byte is dropped here, while blob_bytes keeps the exact size.
  raw.blob.assign(reinterpret_cast<const wchar_t*>(cred->CredentialBlob), cred->CredentialBlobSize / 2);
  // CredReadW allocates the credential, so it is freed once its fields are copied.
  CredFree(cred);
  return raw;
}

// Plants a credential with arbitrary blob bytes under the same target naming, to give the commands
// contents they would never write.
void write_raw(const std::string& user, const void* blob, DWORD size) {
  std::wstring target = wide(user + ".app.ulmora.desktop");
  std::wstring wuser = wide(user);
  CREDENTIALW cred{};
  cred.Type = CRED_TYPE_GENERIC;
  cred.TargetName = target.data();
  cred.UserName = wuser.data();
  cred.Persist = CRED_PERSIST_ENTERPRISE;
  cred.CredentialBlobSize = size;
  cred.CredentialBlob = static_cast<LPBYTE>(const_cast<void*>(blob));
  CredWriteW(&cred, 0);
}

}  // namespace

int main() {
  WorkerPool pool(1);
  Dispatcher d(pool);
  register_secure_commands(d);
  const std::string key = "sb-wine-auth-token";

  // 1,199 ASCII bytes then "ş": the two-byte character opens chunk 1.
  std::string value = std::string(1199, 'a') + "ş" + std::string(1190, 'b') + "İstanbul 📱" + std::string(600, 'c');
  // Split here too, so each stored chunk can be compared with its expected piece.
  auto chunks = secure::split_chunks(value);
  bool ok = false;
  Json answer = call(d, "secure_set", {{"key", key}, {"value", value}}, &ok);
  report("set a value of several chunks", ok && answer.is_null() && chunks.size() == 3, answer.dump());

  Raw count = read_raw(key);
  report("count entry is a generic enterprise credential",
         count.found && count.type == CRED_TYPE_GENERIC && count.persist == CRED_PERSIST_ENTERPRISE &&
             count.user == wide(key) && count.blob == L"3" && count.comment == L"Ulmora credential store 1");
  bool chunks_ok = true;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    Raw c = read_raw(key + "#" + std::to_string(i));
    // Each chunk's blob must be exactly its UTF-16 units: twice as many bytes as units, with no
    // terminating zero.
    chunks_ok = chunks_ok && c.found && c.user == wide(key + "#" + std::to_string(i)) && c.blob == wide(chunks[i]) &&
                c.blob_bytes == wide(chunks[i]).size() * 2;
  }
  report("chunks are UTF-16 without terminator under their own names", chunks_ok);

  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("get gives the value back", ok && answer == value, answer.dump().substr(0, 200));

  answer = call(d, "secure_set", {{"key", key}, {"value", ""}}, &ok);
  // An empty value is one zero-byte chunk, and the old chunks 1 and 2 must be gone.
  report("a shorter value removes the old chunks", ok && read_raw(key).blob == L"1" && read_raw(key + "#0").found &&
                                                       read_raw(key + "#0").blob_bytes == 0 &&
                                                       !read_raw(key + "#1").found && !read_raw(key + "#2").found);
  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("an empty value reads as empty text", ok && answer == "", answer.dump());

  const wchar_t bad_count[] = L"-1";
  // Four bytes, the two UTF-16 units of "-1", planted as the count.
  write_raw(key, bad_count, 4);
  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("a malformed count is refused", !ok && answer == "bad chunk count", answer.dump());

  write_raw(key, L"1", 2);
  // An odd number of bytes cannot be whole UTF-16 units.
  const unsigned char odd[] = {0x41, 0x00, 0x42};
  write_raw(key + "#0", odd, 3);
  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("a secret that is not UTF-16 is an error",
         !ok && answer == "credential store: the secret of `" + key + "#0` is not valid UTF-16", answer.dump());
  // A high surrogate followed by an ordinary unit leaves the surrogate unpaired, so reading must
  // fail rather than substitute a character.
  const wchar_t lone_surrogate[] = {L'a', 0xD800, L'b'};
  write_raw(key + "#0", lone_surrogate, sizeof lone_surrogate);
  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("a secret with an unpaired surrogate is an error, never a replacement",
         !ok && answer == "credential store: the secret of `" + key + "#0` is not valid UTF-16", answer.dump());

  // The page's JSON gives the store only UTF-8; the store itself still
  // refuses to name an entry after a replacement of what is not.
  std::string refusal;
  try {
    // Calls the store directly, since the page's JSON path cannot deliver a name that is not valid
    // UTF-8.
    secure::system_credential_store()->read({"k\xFF", "k\xFF.app.ulmora.desktop"});
  } catch (const CommandError& e) {
    refusal = e.what();
  }
  report("a name that is not UTF-8 is refused", refusal == "credential store: a name or secret is not valid UTF-8",
         refusal);

  answer = call(d, "secure_delete", {{"key", key}}, &ok);
  // The delete must remove the count and the one remaining chunk.
  report("delete removes every entry", ok && answer.is_null() && !read_raw(key).found && !read_raw(key + "#0").found,
         answer.dump());
  answer = call(d, "secure_get", {{"key", key}}, &ok);
  report("a deleted key reads as null", ok && answer.is_null(), answer.dump());
  answer = call(d, "secure_delete", {{"key", key}}, &ok);
  report("deleting nothing is fine", ok && answer.is_null(), answer.dump());

  // The table the Linux tests run over the Secret Service too.
  auto store = secure::system_credential_store();
  // Runs the shared cases through this Dispatcher and the system store, reporting each case
  // through report.
  secure::testing::run_alike_cases(
      [&](const std::string& command, const Json& args) {
        testing::Outcome o;
        o.value = call(d, command, args, &o.ok);
        return o;
      },
      *store, [](const std::string& name, bool ok, const std::string& detail) { report(name.c_str(), ok, detail); });

  return failures == 0 ? 0 : 1;
}
