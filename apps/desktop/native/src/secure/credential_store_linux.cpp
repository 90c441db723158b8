// The Secret Service (GNOME Keyring, KWallet and others) through libsecret.
// Each entry is one item of the default collection, found by the service and
// the user name; the Windows target name rides along as an attribute and as
// the label the keyring's own manager shows.
#include "secure/credential_store.h"

#include "lib/errors.h"
#include "lib/utf8_lossy.h"

#include <libsecret/secret.h>

namespace ulmora::secure {

namespace {

const SecretSchema* schema() {
  static const SecretSchema s = [] {
    SecretSchema schema{};
    schema.name = "app.ulmora.desktop.Credential";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[2] = {"target", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
  }();
  return &s;
}

struct Attributes {
  GHashTable* table;
  Attributes(const Entry& entry, bool with_target) {
    table = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    g_hash_table_insert(table, const_cast<char*>("service"), g_strndup(kService.data(), kService.size()));
    g_hash_table_insert(table, const_cast<char*>("user"), g_strdup(entry.user.c_str()));
    if (with_target) g_hash_table_insert(table, const_cast<char*>("target"), g_strdup(entry.target.c_str()));
  }
  ~Attributes() { g_hash_table_unref(table); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
};

[[noreturn]] void fail(GError* error) {
  std::string text = "credential store: ";
  text += error && error->message ? error->message : "the Secret Service failed";
  if (error) g_error_free(error);
  throw CommandError(text);
}

class SecretServiceStore final : public CredentialStore {
 public:
  std::optional<std::string> read(const Entry& entry) override {
    Attributes attrs(entry, false);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attrs.table, nullptr, &error);
    if (error) fail(error);
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // A value may hold U+0000 as Credential Manager's may; GLib's own check
    // refuses every NUL byte, which would make such a value unreadable.
    bool valid = is_valid_utf8(std::string_view(bytes, length));
    std::optional<std::string> secret;
    if (valid) secret.emplace(bytes, length);
    secret_value_unref(value);  // the library clears the secret's memory
    if (!valid) throw CommandError("credential store: the secret of `" + entry.user + "` is not valid UTF-8");
    return secret;
  }

  void write(const Entry& entry, std::string_view secret) override {
    Attributes attrs(entry, true);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    gboolean ok = secret_password_storev_binary_sync(schema(), attrs.table, SECRET_COLLECTION_DEFAULT,
                                                     entry.target.c_str(), value, nullptr, &error);
    secret_value_unref(value);
    if (!ok || error) fail(error);
  }

  void remove(const Entry& entry) override {
    Attributes attrs(entry, false);
    GError* error = nullptr;
    // FALSE without an error means there was nothing to delete.
    secret_password_clearv_sync(schema(), attrs.table, nullptr, &error);
    if (error) fail(error);
  }
};

}  // namespace

std::unique_ptr<CredentialStore> system_credential_store() { return std::make_unique<SecretServiceStore>(); }

}  // namespace ulmora::secure
