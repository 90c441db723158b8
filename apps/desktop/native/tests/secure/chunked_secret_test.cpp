/*
 * Tests how values are cut into chunks and how the secure_get, secure_set and secure_delete
 * commands store them, reached through a Dispatcher over an in-memory MemoryStore. split_chunks
 * must cut UTF-8 values without splitting a character, and parse_chunk_count must accept only
 * plain unsigned decimal counts. The fixture registers the commands on a fresh store before each
 * test. Its call helper dispatches an Invocation and expects the Answer to be finished by the time
 * dispatch returns. Tests inspect the store's items, its log of read, write and remove calls, and
 * failures injected through fail_when.
 */
#include "secure/chunked_secret.h"
#include "memory_store.h"
#include "secure/commands.h"

#include "../support/answer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ulmora;
using namespace ulmora::secure;
using ulmora::secure::testing::MemoryStore;
using ulmora::testing::Answer;
using ulmora::testing::Outcome;

namespace {

// Concatenates piece times times, giving values of a known byte length; repeat("ç", 600) is 1,200
// bytes.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The commands as the page reaches them: through the dispatcher.
class SecureCommands : public ::testing::Test {
 protected:
  // One worker is enough here: call still expects every answer to be finished when dispatch
  // returns.
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};
  // Shared with the registered commands, so a test reads the same items and log that the commands
  // changed, and can plant entries with put.
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();

  // Runs before each test, so each test starts with the commands bound to an empty store.
  void SetUp() override { register_secure_commands(dispatcher, store); }

  // Builds an Invocation, dispatches it and returns its Outcome. A command that has not answered
  // by the time dispatch returns is reported as a failure.
  Outcome call(const std::string& command, Json args) {
    Answer answer;
    Invocation inv;
    inv.command = command;
    inv.args = std::move(args);
    inv.responder = answer.responder();
    dispatcher.dispatch(std::move(inv));
    EXPECT_TRUE(answer.finished()) << command << " must answer before returning";
    return answer.outcome();
  }
  // Thin wrappers that build the argument objects: key for all three commands, plus value for
  // secure_set.
  Outcome get(const std::string& key) { return call("secure_get", {{"key", key}}); }
  Outcome set(const std::string& key, const std::string& value) {
    return call("secure_set", {{"key", key}, {"value", value}});
  }
  Outcome remove(const std::string& key) { return call("secure_delete", {{"key", key}}); }
};

}  // namespace

// --- cutting values into chunks -------------------------------------------

TEST(SplitChunks, BoundariesNeverCutACharacter) {
  // One character of each UTF-8 width above one byte, so a multi-byte character can be placed
  // across the 1,200-byte chunk boundary.
  const std::string c2 = "ç";           // two bytes
  const std::string c3 = "€";           // three bytes
  const std::string c4 = "\U0001F4F1";  // four bytes
  // Each case gives the expected chunk sizes in bytes. When a character would cross byte 1,200 it
  // moves whole into the next chunk (1,197 + 4 gives 1,197 and 4), while 1,196 + 4 fills exactly
  // 1,200.
  struct Case {
    const char* what;
    std::string value;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {"empty value is one empty chunk", "", {0}},
      {"1,200 ASCII bytes", std::string(1200, 'a'), {1200}},
      {"1,201 ASCII bytes", std::string(1201, 'a'), {1200, 1}},
      {"2,400 ASCII bytes fill two chunks exactly", std::string(2400, 'a'), {1200, 1200}},
      {"600 two-byte characters", repeat(c2, 600), {1200}},
      {"1,199 ASCII then a two-byte character", std::string(1199, 'a') + c2, {1199, 2}},
      {"1,198 ASCII then a three-byte character", std::string(1198, 'a') + c3, {1198, 3}},
      {"1,197 ASCII then a four-byte character", std::string(1197, 'a') + c4, {1197, 4}},
      {"1,196 ASCII then a four-byte character", std::string(1196, 'a') + c4, {1200}},
  };
  // Checks the sizes, and checks that joining the chunks in order gives back the value, so no byte
  // is lost or moved.
  for (const auto& c : cases) {
    auto chunks = split_chunks(c.value);
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const auto& chunk : chunks) {
      sizes.push_back(chunk.size());
      joined += chunk;
    }
    EXPECT_EQ(sizes, c.sizes) << c.what;
    EXPECT_EQ(joined, c.value) << c.what;
  }
}

// A count is decimal digits with at most one leading plus, and leading zeros are allowed. The
// largest 64-bit value parses, while one more overflows and gives nullopt. Any space, minus sign,
// hex prefix or non-ASCII digit also gives nullopt.
TEST(ParseChunkCount, OnlyUnsignedDecimalWithin64Bits) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> count;
  } cases[] = {
      {"1", 1},
      {"+2", 2},
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", 18446744073709551615ull},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"2x", std::nullopt},
      {" 2", std::nullopt},
      {"2 ", std::nullopt},
      {"0x10", std::nullopt},
      {"١", std::nullopt},  // an Arabic-Indic digit is not 0 to 9
  };
  for (const auto& c : cases) EXPECT_EQ(parse_chunk_count(c.text), c.count) << '"' << c.text << '"';
}

// --- the stored layout ----------------------------------------------------

TEST_F(SecureCommands, StoresCountAndChunksUnderTheServiceTargetNames) {
  // Lower-case ASCII with no trailing hash and digits, so the key passes the key checks tested
  // further down.
  const std::string key = "sb-abcdefgh-auth-token";
  // The 1,199 ASCII bytes leave one byte free in chunk 0, too few for the two-byte ş, so chunk 1
  // starts with it and the count is "2".
  const std::string value = std::string(1199, 'x') + "ş" + "İstanbul";
  Outcome a = set(key, value);
  ASSERT_TRUE(a.ok) << a.value;
  // A successful set answers null.
  EXPECT_EQ(a.value, nullptr);

  // One count entry plus two chunk entries.
  ASSERT_EQ(store->items.size(), 3u);
  EXPECT_EQ(store->secret(key), "2");
  EXPECT_EQ(store->secret(key + "#0"), std::string(1199, 'x'));
  EXPECT_EQ(store->secret(key + "#1"), "şİstanbul");
  // items is keyed by target, which is the name plus ".app.ulmora.desktop", while the user field
  // keeps the bare chunk name.
  auto it = store->items.find(key + "#1.app.ulmora.desktop");
  ASSERT_NE(it, store->items.end());
  EXPECT_EQ(it->second.user, key + "#1");

  Outcome g = get(key);
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, value);
}

// The values cover empty, exactly one chunk, one byte over, two-byte characters filling a chunk, a
// two-byte character after 1,199 bytes, and a long mixed text of many chunks.
TEST_F(SecureCommands, RoundTripsValuesAtTheBoundaries) {
  for (const std::string& value : {std::string(), std::string(1200, 'a'), std::string(1201, 'a'), repeat("ğ", 600),
                                   std::string(1199, 'a') + "ü", repeat("Işık ğüşöç 📱 ", 400)}) {
    ASSERT_TRUE(set("k", value).ok);
    // The count entry holds the chunk count as decimal text. For the empty value it is "1", since
    // split_chunks gives one empty chunk.
    EXPECT_EQ(store->secret("k"), std::to_string(split_chunks(value).size()));
    Outcome g = get("k");
    ASSERT_TRUE(g.ok);
    ASSERT_TRUE(g.value.is_string()) << "an empty value reads as text, not null";
    EXPECT_EQ(g.value.get<std::string>(), value);
  }
}

TEST_F(SecureCommands, ValueHoldingNulFromThePageRoundTrips) {
  // JSON.stringify writes U+0000 as an escape; the value keeps the character.
  Outcome a = call("secure_set", *parse_json(R"({"key":"k","value":"a\u0000b\u0000"})").value);
  ASSERT_TRUE(a.ok) << a.value;
  // The NUL characters reach the chunk intact: the stored secret is four bytes, not cut short at
  // the first NUL.
  EXPECT_EQ(store->secret("k#0"), std::string("a\0b\0", 4));
  EXPECT_EQ(get("k").value, std::string("a\0b\0", 4));
}

// 2,500 bytes need three chunks (1,200 + 1,200 + 100). set reads k for an old value, writes every
// chunk, then writes the count last, so a count is never stored before its chunks.
TEST_F(SecureCommands, CountIsWrittenLastAndReadFirst) {
  ASSERT_TRUE(set("k", std::string(2500, 'a')).ok);
  EXPECT_EQ(store->log, (std::vector<std::string>{"read k", "write k#0", "write k#1", "write k#2", "write k"}));

  store->log.clear();
  // get reads the count first, then exactly the counted chunks, in order.
  ASSERT_TRUE(get("k").ok);
  EXPECT_EQ(store->log, (std::vector<std::string>{"read k", "read k#0", "read k#1", "read k#2"}));

  // A new value first takes the old one away, its chunks first and its
  // count last.
  store->log.clear();
  ASSERT_TRUE(set("k", "short").ok);
  EXPECT_EQ(store->log, (std::vector<std::string>{"read k", "remove k#0", "remove k#1", "remove k#2", "remove k",
                                                  "write k#0", "write k"}));
  // The new value has a single chunk, so the old k#1 is gone only because of the removal; no write
  // replaced it.
  EXPECT_FALSE(store->has("k#1"));
}

// A missing count means no value. get answers null and delete succeeds, each after one read of the
// count and with no chunk touched.
TEST_F(SecureCommands, KeyNeverSetReadsNullWithoutTouchingChunks) {
  Outcome g = get("never");
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, nullptr);
  EXPECT_EQ(store->log, std::vector<std::string>{"read never"});

  store->log.clear();
  Outcome d = remove("never");
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(d.value, nullptr);
  EXPECT_EQ(store->log, std::vector<std::string>{"read never"});
}

// 3,000 bytes give three chunks. After the delete only the unrelated entry remains, so every chunk
// and the count were removed.
TEST_F(SecureCommands, DeleteRemovesEveryEntry) {
  ASSERT_TRUE(set("k", std::string(3000, 'a')).ok);
  store->put("other", "1");
  ASSERT_TRUE(remove("k").ok);
  EXPECT_EQ(store->items.size(), 1u);
  EXPECT_EQ(get("k").value, nullptr);
}

// --- counts and chunks changed behind the program's back -------------------

TEST_F(SecureCommands, MalformedCounts) {
  // Each count is planted over two chunks, "ab" and "cd". "+2" parses as 2 and reads both chunks.
  // For a count that does not parse, get refuses and delete removes only the count, since no chunk
  // can be found through it.
  struct Case {
    const char* count;
    bool readable;  // false: secure_get rejects "bad chunk count"
    std::vector<std::string> delete_log;
  } cases[] = {
      {"+2", true, {"read k", "remove k#0", "remove k#1", "remove k"}},
      {"-1", false, {"read k", "remove k"}},
      {"", false, {"read k", "remove k"}},
      {"2x", false, {"read k", "remove k"}},
      {"1025", false, {}},  // past the bound: checked below
  };
  for (const auto& c : cases) {
    // Each case starts from a store holding only the entries planted here.
    store->items.clear();
    store->put("k", c.count);
    store->put("k#0", "ab");
    store->put("k#1", "cd");
    Outcome g = get("k");
    if (c.readable) {
      EXPECT_TRUE(g.ok) << c.count;
      EXPECT_EQ(g.value, "abcd") << c.count;
    } else {
      EXPECT_FALSE(g.ok) << c.count;
      EXPECT_EQ(g.value, "bad chunk count") << c.count;
    }
    store->log.clear();
    Outcome d = remove("k");
    EXPECT_TRUE(d.ok) << c.count;
    EXPECT_FALSE(store->has("k")) << c.count;
    // The 1025 case has no log to compare; its bounded removal is checked in the next test.
    if (!c.delete_log.empty()) {
      EXPECT_EQ(store->log, c.delete_log) << c.count;
    }
  }
}

// The largest 64-bit count parses but is over kMaxChunks, so get refuses it instead of reading
// that many chunks.
TEST_F(SecureCommands, TamperedHugeCountIsBounded) {
  store->put("k", "18446744073709551615");
  store->put("k#0", "a");
  store->put("k#1023", "z");
  EXPECT_EQ(get("k").value, "bad chunk count");

  store->log.clear();
  Outcome d = remove("k");
  EXPECT_TRUE(d.ok);
  // No more than the chunks a value can have, then the count entry.
  EXPECT_EQ(store->log.size(), 2 + kMaxChunks);
  // The log opens with the read of k, so index kMaxChunks is the last chunk removal, k#1023.
  // Delete walks every chunk name up to the bound even though only two entries exist.
  EXPECT_EQ(store->log[kMaxChunks], "remove k#1023");
  EXPECT_EQ(store->log.back(), "remove k");
  // The bounded sweep reaches k#1023, so both planted chunks go along with the count.
  EXPECT_TRUE(store->items.empty());

  // The largest count a value can have is still read.
  store->put("k", "1024");
  // 1,024 one-byte chunks: a count equal to kMaxChunks is within the bound.
  for (int i = 0; i < 1024; ++i) store->put("k#" + std::to_string(i), "x");
  Outcome g = get("k");
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.value, std::string(1024, 'x'));
}

// Count 0 reads no chunks and gives empty text. A missing count gives null instead.
TEST_F(SecureCommands, CountZeroReadsEmptyText) {
  store->put("k", "0");
  Outcome g = get("k");
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, "");
}

// With a chunk gone the value cannot be whole, so get answers null rather than a partial value or
// an error.
TEST_F(SecureCommands, MissingChunkReadsAsNoValue) {
  ASSERT_TRUE(set("k", std::string(3000, 'a')).ok);
  // Erasing from items directly bypasses the log, so the log still ends with the get's own reads.
  store->items.erase("k#1.app.ulmora.desktop");
  Outcome g = get("k");
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.value, nullptr);
  EXPECT_EQ(store->log.back(), "read k#1") << "stops at the first missing chunk";
}

// --- store failures --------------------------------------------------------

TEST_F(SecureCommands, WriteFailureHalfWayLeavesNothingOfEitherValue) {
  // fail_on names the write that fails, and cleanup lists the calls after it. The cleanup removes
  // every chunk up to and including the failed one, and the count too when the count's write is
  // the one that failed.
  struct Case {
    const char* fail_on;
    std::vector<std::string> cleanup;  // the calls after the failed write
  } cases[] = {
      {"k#1", {"remove k#0", "remove k#1"}},                          // a chunk in the middle
      {"k", {"remove k#0", "remove k#1", "remove k#2", "remove k"}},  // the count, after every chunk
      {"k#0", {"remove k#0"}},
  };
  for (const auto& c : cases) {
    store->items.clear();
    // Each case starts from an old value that set must remove first. The new 3,000-byte value then
    // needs k#0 to k#2 and finally the count.
    ASSERT_TRUE(set("k", "old value").ok);
    store->log.clear();
    // Only the matching call fails, with this text; every other call proceeds.
    store->fail_when = [&](const std::string& op, const std::string& user) -> std::optional<std::string> {
      if (op == "write" && user == c.fail_on) return "credential store: CredWriteW failed: disk full";
      return std::nullopt;
    };
    Outcome a = set("k", std::string(3000, 'n'));
    store->fail_when = nullptr;
    EXPECT_FALSE(a.ok) << c.fail_on;
    EXPECT_EQ(a.value, "credential store: CredWriteW failed: disk full") << c.fail_on;
    // The old value was removed before the writes began, and the cleanup took the new chunks, so
    // the store is empty.
    EXPECT_TRUE(store->items.empty()) << "no piece of either value stays: " << c.fail_on;
    // Locates the failed write in the log and compares everything after it with the expected
    // cleanup.
    auto failed = std::find(store->log.begin(), store->log.end(), "write " + std::string(c.fail_on));
    ASSERT_NE(failed, store->log.end()) << c.fail_on;
    EXPECT_EQ(std::vector<std::string>(failed + 1, store->log.end()), c.cleanup) << c.fail_on;
    Outcome g = get("k");
    EXPECT_TRUE(g.ok) << c.fail_on;
    EXPECT_EQ(g.value, nullptr) << "neither the old value nor half of the new one: " << c.fail_on;
  }

  // A clean-up that fails too leaves the first failure as the answer, and
  // still removes what it can.
  store->items.clear();
  // The write of k#2 fails, and the cleanup's removal of k#0 fails as well. The answer keeps the
  // write's text, and the cleanup still removes k#1.
  store->fail_when = [&](const std::string& op, const std::string& user) -> std::optional<std::string> {
    if (op == "write" && user == "k#2") return "credential store: CredWriteW failed: disk full";
    if (op == "remove" && user == "k#0") return "credential store: CredDeleteW failed: access denied";
    return std::nullopt;
  };
  Outcome a = set("k", std::string(3000, 'n'));
  store->fail_when = nullptr;
  EXPECT_EQ(a.value, "credential store: CredWriteW failed: disk full");
  EXPECT_FALSE(store->has("k#1"));
  EXPECT_FALSE(store->has("k"));

  // A count write that fails after storing its entry, and a clean-up that
  // cannot remove one chunk: the count stays, so that the chunk is still
  // found by it, and the key reads as absent until a delete removes the rest.
  store->items.clear();
  store->log.clear();
  // The hook stores a count of 3 before failing, as if the write landed, and the cleanup's removal
  // of k#1 is refused.
  store->fail_when = [&](const std::string& op, const std::string& user) -> std::optional<std::string> {
    if (op == "write" && user == "k") {
      store->put("k", "3");
      return "credential store: CredWriteW failed: the connection was reset";
    }
    if (op == "remove" && user == "k#1") return "credential store: CredDeleteW failed: access denied";
    return std::nullopt;
  };
  a = set("k", std::string(3000, 'n'));
  store->fail_when = nullptr;
  EXPECT_EQ(a.value, "credential store: CredWriteW failed: the connection was reset");
  // The cleanup still removes k#2 after k#1 is refused, then stops before the count.
  EXPECT_EQ(store->log.back(), "remove k#2") << "the count is not removed while a chunk stays";
  EXPECT_TRUE(store->has("k"));
  EXPECT_TRUE(store->has("k#1"));
  // The count names three chunks but k#0 is gone, so the key reads as null.
  EXPECT_EQ(get("k").value, nullptr);
  // A later delete walks the count again, removing k#1 and then the count.
  ASSERT_TRUE(remove("k").ok);
  EXPECT_TRUE(store->items.empty());

  // A chunk name over the limit: the chunks before it go again.
  store->items.clear();
  store->log.clear();
  // Appending "#9" gives a 513-byte name, which fits, while "#10" gives 514, which is over the
  // limit. With 11 chunks, k#0 to k#9 are written, k#10 is refused, and the cleanup ends with k#9.
  const std::string long_key(511, 'k');
  a = set(long_key, std::string(11 * kChunkBytes, 'n'));
  EXPECT_EQ(a.value, "credential store: attribute `user` is longer than the limit of 513 bytes");
  EXPECT_TRUE(store->items.empty());
  EXPECT_EQ(store->log.back(), "remove " + long_key + "#9");
}

TEST_F(SecureCommands, DeleteStoppedPartWayLeavesEverythingFindable) {
  // A three-chunk value; a delete removes k#0, k#1, k#2, then k. The store
  // refuses the n-th of these removals, in the delete itself or in the one
  // a set starts with.
  const std::string old_value = std::string(2 * kChunkBytes + 5, 'o');
  for (const char* command : {"secure_delete", "secure_set"}) {
    for (int n = 1; n <= 4; ++n) {
      const std::string what = std::string(command) + " stopped at removal " + std::to_string(n);
      store->items.clear();
      ASSERT_TRUE(set("k", old_value).ok) << what;
      int removals = 0;
      // Counts removals across the whole command and refuses the n-th, so n runs from the first
      // chunk (1) to the count entry (4).
      store->fail_when = [&](const std::string& op, const std::string&) -> std::optional<std::string> {
        if (op == "remove" && ++removals == n) return "credential store: CredDeleteW failed: access denied";
        return std::nullopt;
      };
      store->log.clear();
      Outcome a = call(command, {{"key", "k"}, {"value", "new"}});
      store->fail_when = nullptr;
      EXPECT_FALSE(a.ok) << what;
      EXPECT_EQ(a.value, "credential store: CredDeleteW failed: access denied") << what;
      // Nothing is written once a removal fails; a set whose old value could not be removed never
      // writes.
      for (const auto& line : store->log) EXPECT_NE(line.rfind("write", 0), 0u) << what << ": " << line;

      // Absent as soon as one chunk went; the old value whole otherwise.
      EXPECT_EQ(get("k").value, n == 1 ? Json(old_value) : Json(nullptr)) << what;
      // Every entry left is found through the count.
      std::vector<std::string> left;
      for (const auto& [target, item] : store->items) left.push_back(item.user);
      std::vector<std::string> kept{"k"};
      // Removals go in order, so a failure at removal n leaves chunks n-1 to 2 plus the count. For
      // example, n = 4 leaves only k, and n = 1 leaves all three chunks.
      for (int i = n - 1; i < 3; ++i) kept.push_back("k#" + std::to_string(i));
      std::sort(left.begin(), left.end());
      std::sort(kept.begin(), kept.end());
      EXPECT_EQ(left, kept) << what;

      // Repeated with no failure, the command completes. delete leaves nothing, and set leaves the
      // count and the single chunk of "new".
      Outcome again = call(command, {{"key", "k"}, {"value", "new"}});
      EXPECT_TRUE(again.ok) << what;
      left.clear();
      for (const auto& [target, item] : store->items) left.push_back(item.user);
      std::sort(left.begin(), left.end());
      const std::vector<std::string> after =
          std::string(command) == "secure_set" ? std::vector<std::string>{"k", "k#0"} : std::vector<std::string>{};
      EXPECT_EQ(left, after) << what;
    }
  }
}

// Each case fails one read or removal on a command's path. The command then rejects with the
// store's text unchanged.
TEST_F(SecureCommands, StoreFailuresRejectWithTheStoreText) {
  ASSERT_TRUE(set("k", std::string(3000, 'a')).ok);
  struct Case {
    const char* command;
    const char* op;
    const char* user;
  } cases[] = {
      {"secure_get", "read", "k"},      {"secure_get", "read", "k#2"},      {"secure_delete", "read", "k"},
      {"secure_delete", "remove", "k"}, {"secure_delete", "remove", "k#1"}, {"secure_set", "read", "k"},
      {"secure_set", "remove", "k#0"},
  };
  for (const auto& c : cases) {
    store->fail_when = [&](const std::string& op, const std::string& user) -> std::optional<std::string> {
      if (op == c.op && user == c.user) return "credential store: access denied";
      return std::nullopt;
    };
    Json args = {{"key", "k"}};
    if (std::string(c.command) == "secure_set") args["value"] = "v";
    Outcome a = call(c.command, args);
    EXPECT_FALSE(a.ok) << c.command << " " << c.op << " " << c.user;
    EXPECT_EQ(a.value, "credential store: access denied") << c.command << " " << c.op << " " << c.user;
    store->fail_when = nullptr;
    // Rebuilds the three-chunk value, so the next case fails on an entry that exists.
    store->items.clear();
    ASSERT_TRUE(set("k", std::string(3000, 'a')).ok);
  }
}

// 514 bytes is over the 513-byte limit for a user name. Each command refuses before any store
// call, as the empty log shows.
TEST_F(SecureCommands, LimitsAreCheckedBeforeTheStoreIsCalled) {
  const std::string long_key(514, 'k');
  for (const char* command : {"secure_get", "secure_set", "secure_delete"}) {
    store->log.clear();
    Outcome a = call(command, {{"key", long_key}, {"value", "v"}});
    EXPECT_FALSE(a.ok) << command;
    EXPECT_EQ(a.value, "credential store: attribute `user` is longer than the limit of 513 bytes") << command;
    EXPECT_TRUE(store->log.empty()) << command;
  }

  // The count's name fits, the first chunk's name does not: nothing is
  // readable afterwards.
  const std::string edge_key(512, 'k');
  // 512 bytes fit as the count's name, but "#0" makes the first chunk's name 514 bytes. The store
  // ends empty.
  Outcome a = set(edge_key, "v");
  EXPECT_EQ(a.value, "credential store: attribute `user` is longer than the limit of 513 bytes");
  EXPECT_TRUE(store->items.empty());
}

// Each refused key could cut a name short, name another key's chunk, or collide with a different
// key. All three commands refuse with the matching text and make no store call, and the planted c
// and a values stay readable.
TEST_F(SecureCommands, KeysThatWouldNameAnotherEntryAreRefusedBeforeTheStore) {
  const std::string nul = "credential store: the key holds U+0000, which would cut its name short";
  const std::string chunk = "credential store: the key ends in \"#\" and digits, which names a chunk of another key";
  const std::string unreadable = "credential store: the key holds U+FFFD, which any unreadable character reads as";
  const std::string cased =
      "credential store: the key holds a capital letter or a character beyond ASCII, which Windows would match "
      "regardless of case";
  // What stands in the store under the layout every earlier version wrote.
  store->put("c", "2");
  store->put("c#0", "first ");
  store->put("c#1", "second");
  store->put("a", "1");
  store->put("a#0", "a's value");
  // A copy of the planted entries, whose size is compared after the refused commands.
  const auto before = store->items;
  // "C#0" expects the capital-letter text, not the chunk text, so the capital check wins for that
  // key.
  struct Case {
    std::string key;
    const std::string& text;
  } cases[] = {
      {std::string("a\0b", 3), nul},
      {std::string("\0", 1), nul},
      {std::string("a#0\0", 4), nul},
      {"c#0", chunk},
      {"c#1", chunk},
      {"c#12", chunk},
      {"c#00", chunk},
      {"#7", chunk},
      {"c#0#0", chunk},
      {"a\xEF\xBF\xBD", unreadable},
      {"\xEF\xBF\xBD", unreadable},
      {"A", cased},
      {"sb-Abc-auth-token", cased},
      {"\xC3\xA7", cased},  // ç
      {"C#0", cased},
  };
  for (const auto& c : cases) {
    for (const char* command : {"secure_get", "secure_set", "secure_delete"}) {
      store->log.clear();
      Outcome a = call(command, {{"key", c.key}, {"value", "x"}});
      EXPECT_FALSE(a.ok) << command << " " << c.key;
      EXPECT_EQ(a.value, c.text) << command << " " << c.key;
      EXPECT_TRUE(store->log.empty()) << command << " " << c.key;
    }
  }
  EXPECT_EQ(store->items.size(), before.size());
  EXPECT_EQ(get("c").value, "first second");
  EXPECT_EQ(get("a").value, "a's value");

  // Keys with "#" that no chunk is named like are keys like any other.
  for (const std::string key : {"c#", "c#x", "#", "c#1a", "c#-1", "sb-abcdefghij-auth-token", "a\x01b"}) {
    // A hash not followed only by digits, or a control byte other than NUL, makes an ordinary key.
    // It sets, reads back and deletes, and c's chunks are untouched.
    EXPECT_TRUE(set(key, "v " + key).ok) << key;
    EXPECT_EQ(get(key).value, "v " + key) << key;
    EXPECT_TRUE(remove(key).ok) << key;
  }
  EXPECT_EQ(get("c").value, "first second");
}

// 1,024 full chunks plus one byte need 1,025 chunks. The refusal comes before even the read of the
// old value, so "kept" stays.
TEST_F(SecureCommands, ValueOverTheChunkBoundIsRefusedBeforeAnyChange) {
  ASSERT_TRUE(set("k", "kept").ok);
  store->log.clear();
  Outcome a = set("k", std::string(kMaxChunks * kChunkBytes + 1, 'a'));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "credential store: the value needs 1025 chunks, more than the limit of 1024");
  EXPECT_TRUE(store->log.empty());
  EXPECT_EQ(get("k").value, "kept");
}

// The secret limit is 2,560 bytes of UTF-16, at two bytes per code unit. 1,280 ASCII characters
// fit and 1,281 do not. A four-byte UTF-8 character becomes a 4-byte surrogate pair, so 640 fit
// and 641 do not.
TEST(CredentialEntry, SecretLimitIsTheUtf16Size) {
  EXPECT_NO_THROW(check_secret(std::string(1280, 'a')));
  EXPECT_THROW(check_secret(std::string(1281, 'a')), CommandError);
  EXPECT_NO_THROW(check_secret(repeat("📱", 640)));  // 640 surrogate pairs, 2,560 bytes
  try {
    check_secret(repeat("📱", 641));
    // Reached only if check_secret did not throw.
    ADD_FAILURE();
  } catch (const CommandError& e) {
    EXPECT_STREQ(e.what(), "credential store: attribute `secret` is longer than the limit of 2560 bytes");
  }
  // The target is the name with ".app.ulmora.desktop" appended.
  EXPECT_EQ(credential_entry("sb-x-auth-token#0").target, "sb-x-auth-token#0.app.ulmora.desktop");
}

// Each case omits a required argument or gives it the wrong JSON type. The error names both the
// argument and the command, and the store is never called.
TEST_F(SecureCommands, ArgumentErrors) {
  struct Case {
    const char* command;
    const char* args;
    const char* text;
  } cases[] = {
      {"secure_get", "{}", "invalid args `key` for command `secure_get`: command secure_get missing required key key"},
      {"secure_set", R"({"key":"k"})",
       "invalid args `value` for command `secure_set`: command secure_set missing required key value"},
      {"secure_set", R"({"value":"v","key":1})",
       "invalid args `key` for command `secure_set`: invalid type: integer `1`, expected a string"},
      {"secure_delete", R"({"key":null})",
       "invalid args `key` for command `secure_delete`: invalid type: unit value, expected a string"},
  };
  for (const auto& c : cases) {
    Outcome a = call(c.command, *parse_json(c.args).value);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, c.text);
  }
  EXPECT_TRUE(store->log.empty());
}
