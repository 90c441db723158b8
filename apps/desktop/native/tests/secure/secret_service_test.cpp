// The credential store against a real Secret Service. Run through
// with-keyring.sh, which provides a private bus with a fresh keyring (or, for
// NoSecretService, a bus where nobody serves secrets).
#include "secure/chunked_secret.h"
#include "secure/commands.h"

#include "../support/answer.h"
#include "alike_cases.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

using namespace ulmora;
using ulmora::testing::Answer;
using ulmora::testing::Outcome;

namespace {

// Sends the secure commands through a real `Dispatcher` on a one-worker pool, as the page would.
// The commands are registered without a store argument, and the tests read the outcome back from
// the keyring itself.
class StoreCommands : public ::testing::Test {
 protected:
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};
  void SetUp() override { register_secure_commands(dispatcher); }

  // Builds one `Invocation` whose responder records into a local `Answer`, dispatches it, and
  // returns what that `Answer` reports as the outcome.
  Outcome call(const std::string& command, Json args) {
    Answer answer;
    Invocation inv;
    inv.command = command;
    inv.args = std::move(args);
    inv.responder = answer.responder();
    dispatcher.dispatch(std::move(inv));
    return answer.outcome();
  }
  // The three wrappers map to `secure_get`, `secure_set` and `secure_delete` with the argument
  // object each command reads.
  Outcome get(const std::string& key) { return call("secure_get", {{"key", key}}); }
  Outcome set(const std::string& key, const std::string& value) {
    return call("secure_set", {{"key", key}, {"value", value}});
  }
  Outcome remove(const std::string& key) { return call("secure_delete", {{"key", key}}); }
};

// Looks at the keyring directly, the way another program would.
GList* items_of_service() {
  // Failures are recorded with EXPECT rather than ASSERT, because ASSERT cannot return from a
  // function that returns a value. The search unlocks items and loads their secrets, so
  // `seen_items` can read each secret without another call. The caller owns the returned list.
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  EXPECT_EQ(error, nullptr);
  // The table has no free functions, so the string literals cast to `char*` are never freed or
  // written.
  GHashTable* attrs = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attrs, const_cast<char*>("service"), const_cast<char*>("app.ulmora.desktop"));
  GList* items = secret_service_search_sync(
      service, nullptr, attrs,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
      &error);
  EXPECT_EQ(error, nullptr);
  g_hash_table_unref(attrs);
  g_object_unref(service);
  return items;
}

struct SeenItem {
  std::string label, service, user, target, secret;
};

// Keeps only items whose `user` starts with `key_prefix`, so a key's count entry and all its `#n`
// chunk entries come back together. They are sorted by `user`: the bare key sorts before `key#0`
// because a prefix sorts first, so `out[0]` is always the count entry.
std::vector<SeenItem> seen_items(const std::string& key_prefix) {
  std::vector<SeenItem> out;
  GList* items = items_of_service();
  for (GList* l = items; l; l = l->next) {
    auto* item = SECRET_ITEM(l->data);
    GHashTable* attrs = secret_item_get_attributes(item);
    // A missing attribute reads as an empty string, so comparisons never meet a null pointer.
    auto attr = [&](const char* name) {
      auto* v = static_cast<const char*>(g_hash_table_lookup(attrs, name));
      return std::string(v ? v : "");
    };
    SeenItem seen;
    gchar* label = secret_item_get_label(item);
    seen.label = label;
    g_free(label);
    seen.service = attr("service");
    seen.user = attr("user");
    seen.target = attr("target");
    // The secret is copied with its length rather than as a C string, so a chunk's bytes come back
    // whole even if they hold a NUL.
    if (SecretValue* value = secret_item_get_secret(item)) {
      gsize len = 0;
      const gchar* bytes = secret_value_get(value, &len);
      seen.secret.assign(bytes, len);
      secret_value_unref(value);
    }
    g_hash_table_unref(attrs);
    if (seen.user.rfind(key_prefix, 0) == 0) out.push_back(seen);
  }
  g_list_free_full(items, g_object_unref);
  std::sort(out.begin(), out.end(), [](const SeenItem& a, const SeenItem& b) { return a.user < b.user; });
  return out;
}

// Describes items with the same three attributes that `seen_items` reads. The tests use it to
// clear or write keyring items directly, without going through the commands. The value-initialised
// schema leaves a zeroed entry after the third attribute, which ends the attribute list.
const SecretSchema kRawSchema = [] {
  SecretSchema schema{};
  schema.name = "app.ulmora.desktop.Credential";
  schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[2] = {"target", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}();

}  // namespace

// The value is 17 bytes of prefix, 1180 `a`, 16 bytes of non-ASCII (six 2-byte letters and one
// 4-byte emoji), 1500 `b` and 2 bytes of suffix: 2715 bytes in all. The store keeps it as a count
// entry holding "3" plus chunks `#0` to `#2`.
TEST_F(StoreCommands, ValueOfSeveralChunksRoundTrips) {
  const std::string key = "sb-roundtrip-auth-token";
  std::string value = R"({"access_token":")" + std::string(1180, 'a') + "ğüşİöç📱" + std::string(1500, 'b') + R"("})";
  Outcome s = set(key, value);
  ASSERT_TRUE(s.ok) << s.value;
  EXPECT_EQ(s.value, nullptr);

  auto items = seen_items(key);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].user, key);
  EXPECT_EQ(items[0].secret, "3");
  EXPECT_EQ(items[0].target, key + ".app.ulmora.desktop");
  EXPECT_EQ(items[0].label, key + ".app.ulmora.desktop");
  EXPECT_EQ(items[0].service, "app.ulmora.desktop");
  EXPECT_EQ(items[1].user, key + "#0");
  EXPECT_EQ(items[2].user, key + "#1");
  EXPECT_EQ(items[2].target, key + "#1.app.ulmora.desktop");
  // The chunks, joined in order, give back the exact bytes that were set.
  EXPECT_EQ(items[1].secret + items[2].secret + items[3].secret, value);

  Outcome g = get(key);
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, value);

  // A shorter value replaces the whole entry: no chunk of the old one stays.
  ASSERT_TRUE(set(key, "").ok);
  items = seen_items(key);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].secret, "1");
  EXPECT_EQ(items[1].secret, "");
  g = get(key);
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, "");

  Outcome d = remove(key);
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(seen_items(key).empty());
  EXPECT_EQ(get(key).value, nullptr);
  EXPECT_TRUE(remove(key).ok) << "deleting nothing is fine";
}

TEST_F(StoreCommands, MissingChunkAndForeignDataInTheKeyring) {
  const std::string key = "sb-tampered-auth-token";
  ASSERT_TRUE(set(key, std::string(3000, 'x')).ok);
  GError* error = nullptr;
  // Clearing matches on `service` and `user` only, so it removes chunk `#1` whatever its `target`
  // is. After that, `get` answers ok with null, not with an error.
  secret_password_clear_sync(&kRawSchema, nullptr, &error, "service", "app.ulmora.desktop", "user",
                             (key + "#1").c_str(), nullptr);
  ASSERT_EQ(error, nullptr);
  Outcome g = get(key);
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, nullptr);

  // A count that is no number, written by someone else.
  secret_password_store_sync(&kRawSchema, SECRET_COLLECTION_DEFAULT, "x", "2x", nullptr, &error, "service",
                             "app.ulmora.desktop", "user", key.c_str(), "target", (key + ".app.ulmora.desktop").c_str(),
                             nullptr);
  ASSERT_EQ(error, nullptr);
  // Only the answer's value is compared here, not its ok flag.
  EXPECT_EQ(get(key).value, "bad chunk count");
  EXPECT_TRUE(remove(key).ok);

  // A chunk whose bytes are not UTF-8.
  ASSERT_TRUE(set(key, "fine").ok);
  // The two bytes are stored as a binary secret with an explicit length, so they reach the keyring
  // unchanged.
  SecretValue* bad = secret_value_new("\xff\xfe", 2, "application/octet-stream");
  GHashTable* attrs = g_hash_table_new(g_str_hash, g_str_equal);
  std::string chunk = key + "#0";
  std::string target = chunk + ".app.ulmora.desktop";
  g_hash_table_insert(attrs, const_cast<char*>("service"), const_cast<char*>("app.ulmora.desktop"));
  // The table borrows `chunk` and `target` without copying them; both strings outlive the store
  // call and the `g_hash_table_unref` below.
  g_hash_table_insert(attrs, const_cast<char*>("user"), chunk.data());
  g_hash_table_insert(attrs, const_cast<char*>("target"), target.data());
  secret_password_storev_binary_sync(&kRawSchema, attrs, SECRET_COLLECTION_DEFAULT, "x", bad, nullptr, &error);
  g_hash_table_unref(attrs);
  secret_value_unref(bad);
  ASSERT_EQ(error, nullptr);
  Outcome b = get(key);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.value, "credential store: the secret of `" + chunk + "` is not valid UTF-8");
  EXPECT_TRUE(remove(key).ok);
  // The unreadable count deleted no chunk, so the old value's last chunk is
  // still there; it is never read again.
  auto left = seen_items(key);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].user, key + "#2");
}

// No Secret Service on the bus: every command fails with the store's text,
// and nothing falls back to a file.
// The table the Windows check runs over Credential Manager too.
TEST_F(StoreCommands, AnswersAsCredentialManagerDoes) {
  // `run_alike_cases` gets three things: a way to send commands, the system store for direct
  // access, and a reporter. The reporter turns each case that does not match into a test failure
  // carrying the case's name and detail.
  auto store = secure::system_credential_store();
  secure::testing::run_alike_cases(
      [&](const std::string& command, const Json& args) { return call(command, args); }, *store,
      [](const std::string& name, bool ok, const std::string& detail) { EXPECT_TRUE(ok) << name << ": " << detail; });
  // The keyring itself, searched by name: nothing under the key of a set that stopped.
  for (const auto& c : secure::testing::unfinished_sets()) EXPECT_TRUE(seen_items(c.key).empty()) << c.what;
}

// A plain test with no fixture, run on the bus where no one serves secrets. Each command gets both
// `key` and `value`, so only the missing service can make it fail. `a.done` is asserted straight
// after `dispatch`, with no wait.
TEST(NoSecretService, CommandsFailWithTheStoreText) {
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};
  register_secure_commands(dispatcher);
  for (const char* command : {"secure_get", "secure_set", "secure_delete"}) {
    Answer a;
    Invocation inv;
    inv.command = command;
    inv.args = {{"key", "k"}, {"value", "v"}};
    inv.responder = a.responder();
    dispatcher.dispatch(std::move(inv));
    ASSERT_TRUE(a.done) << command;
    EXPECT_FALSE(a.ok) << command;
    // The text is the store's `credential store: ` prefix followed by the bus error message as it
    // came.
    EXPECT_EQ(a.value, "credential store: The name org.freedesktop.secrets was not provided by any .service files")
        << command;
  }
}
