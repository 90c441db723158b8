#pragma once

// Cases of the credential store's commands that the Linux tests (over the
// Secret Service) and the Windows check under wine (over Credential Manager)
// run from this one table, so that both halves give the same answers: keys
// that differ only in the case of their letters, sets that cannot finish,
// deletes that stop part-way, and values that hold U+0000.

#include "lib/errors.h"
#include "secure/chunked_secret.h"
#include "secure/credential_store.h"

#include "../support/answer.h"

#include <functional>
#include <string>
#include <vector>

namespace ulmora::secure::testing {

inline const std::string kCaseRefusal =
    "credential store: the key holds a capital letter or a character beyond ASCII, which Windows would match "
    "regardless of case";

// One command as the page calls it.
using Call = std::function<ulmora::testing::Outcome(const std::string& command, const Json& args)>;
// One case's result: its name, whether it held, and what was seen instead.
using Check = std::function<void(const std::string& name, bool ok, const std::string& detail)>;

// Keys with their twin in another case: the first of each pair is stored,
// the second is refused whether or not the store would find the first by it.
struct TwinKeys {
  std::string stored;
  std::string refused;
};

inline std::vector<TwinKeys> twin_keys() {
  return {
      {"token", "Token"},
      {"sb-abcdefghijklmnopqrst-auth-token", "sb-ABCDEFGHIJKLMNOPQRST-auth-token"},
      {"sb-127-auth-token", "SB-127-AUTH-TOKEN"},
      {"sube", "ŞUBE"},
      {"sb-sube-auth-token", "sb-şube-auth-token"},
      {"i", "ı"},       // dotless i: its upper case is "I", as that of "i" is
      {"k", "\u212A"},  // the Kelvin sign: its lower case is "k"
      {"s", "\u017F"},  // long s: its upper case is "S"
  };
}

// A set of a value of `chunks` chunks that stops part-way where a store
// takes names as long as the key's, with `refusal` as its answer when every
// half must give that one, empty when the store decides. Wine refuses
// credential names over 247 characters: the 226-character key stops at
// chunk 10 there and the 511-byte key at once, while Windows and Linux take
// the first and stop the second at chunk 10. Either way a value is stored
// whole or not at all.
struct UnfinishedSet {
  std::string what;
  std::string key;
  std::size_t chunks;
  std::string refusal;
};

inline std::vector<UnfinishedSet> unfinished_sets() {
  return {
      // "#10" takes the name of chunk 10 to 514 bytes, over the limit.
      {"a 511-byte key whose chunk 10 is over the name limit", std::string(511, 'k'), 11,
       "credential store: attribute `user` is longer than the limit of 513 bytes"},
      {"a 226-character key of twelve chunks", std::string(226, 'q'), 12, ""},
  };
}

// The entries under `key` (its count and its first `chunks` chunks) that the
// store still holds. A name the store cannot even read was never written.
inline std::vector<std::string> entries_left(CredentialStore& store, const std::string& key, std::size_t chunks) {
  std::vector<std::string> left;
  auto look = [&](const std::string& user) {
    try {
      if (user.size() <= kMaxUserBytes && store.read(credential_entry(user))) left.push_back(user);
    } catch (const CommandError&) {
    }
  };
  look(key);
  for (std::size_t i = 0; i < chunks; ++i) look(chunk_user(key, i));
  return left;
}

// Passes every call on to another store, but refuses its `fail_at`-th
// removal (counted from 1) without making it, as a store that fails
// part-way through a delete would.
class FailingRemoval final : public CredentialStore {
 public:
  static constexpr const char* kRefusal = "credential store: removal refused part-way";
  FailingRemoval(CredentialStore& inner, int fail_at) : inner_(inner), fail_at_(fail_at) {}
  std::optional<std::string> read(const Entry& entry) override { return inner_.read(entry); }
  void write(const Entry& entry, std::string_view secret) override { inner_.write(entry, secret); }
  void remove(const Entry& entry) override {
    if (++removals_ == fail_at_) throw CommandError(kRefusal);
    inner_.remove(entry);
  }

 private:
  CredentialStore& inner_;
  int fail_at_;
  int removals_ = 0;
};

// Values that hold U+0000: text like any other, stored and read back
// exactly.
struct ValueWithNul {
  std::string what;
  std::string value;
};

inline std::vector<ValueWithNul> values_with_nul() {
  using namespace std::string_literals;
  return {
      {"U+0000 between two letters", "a\0b"s},
      {"U+0000 alone", "\0"s},
      {"U+0000 closing the first chunk", std::string(kChunkBytes - 1, 'n') + "\0ş\0"s + std::string(1300, 'x')},
  };
}

inline std::string shown(const std::vector<std::string>& users) {
  std::string out;
  for (const auto& u : users)
    out += (out.empty() ? "" : ", ") + (u.size() > 40 ? u.substr(0, 12) + "…" + u.substr(u.size() - 4) : u);
  return out.empty() ? "nothing" : out;
}

inline void run_alike_cases(const Call& call, CredentialStore& store, const Check& check) {
  using ulmora::testing::Outcome;
  int stopped_part_way = 0;
  auto text = [](const Outcome& o) { return (o.ok ? "ok " : "err ") + o.value.dump(-1, ' ', true); };

  for (const auto& twins : twin_keys()) {
    const std::string name = Json(twins.refused).dump(-1, ' ', true);
    Outcome set = call("secure_set", {{"key", twins.stored}, {"value", "lower"}});
    check("the key " + Json(twins.stored).dump() + " is stored", set.ok, text(set));
    for (const char* command : {"secure_set", "secure_get", "secure_delete"}) {
      Outcome a = call(command, {{"key", twins.refused}, {"value", "upper"}});
      check(std::string(command) + " refuses the key " + name, !a.ok && a.value == kCaseRefusal, text(a));
    }
    Outcome get = call("secure_get", {{"key", twins.stored}});
    check("the key " + Json(twins.stored).dump() + " keeps its value beside " + name, get.ok && get.value == "lower",
          text(get));
    call("secure_delete", {{"key", twins.stored}});
    auto left = entries_left(store, twins.stored, 1);
    check("the key " + Json(twins.stored).dump() + " is deleted", left.empty(), shown(left));
  }

  for (const auto& c : unfinished_sets()) {
    const std::string value(c.chunks * kChunkBytes, 'v');
    Outcome old = call("secure_set", {{"key", c.key}, {"value", "old"}});
    if (!old.ok) {
      // A store that refuses the key's own names (wine, for the longest)
      // keeps nothing of the value either.
      auto left = entries_left(store, c.key, 1);
      check(c.what + ": a store that refuses the key keeps nothing of it", left.empty(), shown(left));
    }
    Outcome set = call("secure_set", {{"key", c.key}, {"value", value}});
    Outcome get = call("secure_get", {{"key", c.key}});
    if (c.refusal.empty() && set.ok) {
      check(c.what + ": the value is stored whole", get.ok && get.value == value, text(get).substr(0, 80));
    } else {
      check(c.what + ": the set is refused", !set.ok && (!old.ok || c.refusal.empty() || set.value == c.refusal),
            text(set));
      if (old.ok && !set.ok) ++stopped_part_way;
      auto left = entries_left(store, c.key, c.chunks);
      check(c.what + ": the refused set leaves nothing of either value", left.empty(), shown(left));
      check(c.what + ": the key reads as null", get.ok && get.value.is_null(), text(get).substr(0, 80));
    }
    Outcome del = call("secure_delete", {{"key", c.key}});
    auto left = entries_left(store, c.key, c.chunks);
    check(c.what + ": a delete leaves nothing", del.ok && left.empty(), text(del) + "; left: " + shown(left));
  }
  // Every store stops one of them part-way, after chunks were written.
  check("a set stopped part-way after it wrote chunks", stopped_part_way > 0, std::to_string(stopped_part_way));

  // A delete, or the delete a set starts with, that the store stops at its
  // n-th removal (of #0, #1, #2 and the count, in that order): the key then
  // reads as absent, or as the old value whole when nothing went, and every
  // entry left is still found through the count, so the next delete or set
  // removes it.
  const std::string key = "sb-stopped-delete-auth-token";
  const std::string old_value = std::string(2 * kChunkBytes, 'o') + "şifre";
  for (const char* command : {"secure_delete", "secure_set"}) {
    for (int n = 1; n <= 4; ++n) {
      const std::string what = std::string(command) + " stopped at removal " + std::to_string(n);
      Outcome set = call("secure_set", {{"key", key}, {"value", old_value}});
      check(what + ": the old value is stored", set.ok, text(set));
      FailingRemoval failing(store, n);
      std::string refusal;
      try {
        if (std::string(command) == "secure_set") {
          secure_set(failing, key, "new");
        } else {
          secure_delete(failing, key);
        }
      } catch (const CommandError& e) {
        refusal = e.what();
      }
      check(what + ": it fails with the store's text", refusal == FailingRemoval::kRefusal, refusal);
      Outcome get = call("secure_get", {{"key", key}});
      const Json expected = n == 1 ? Json(old_value) : Json(nullptr);
      check(what + ": the key reads as " + (n == 1 ? "the old value" : "absent"), get.ok && get.value == expected,
            text(get).substr(0, 80));
      std::vector<std::string> kept{key};
      for (int i = n - 1; i < 3; ++i) kept.push_back(chunk_user(key, i));
      auto left = entries_left(store, key, 3);
      check(what + ": what is left is found through the count", left == kept, shown(left));
      Outcome again = call(command, {{"key", key}, {"value", "new"}});
      left = entries_left(store, key, 3);
      const std::vector<std::string> after = std::string(command) == "secure_set"
                                                 ? std::vector<std::string>{key, chunk_user(key, 0)}
                                                 : std::vector<std::string>{};
      check(what + ": a second " + command + " leaves nothing of the old value", again.ok && left == after,
            text(again) + "; left: " + shown(left));
      call("secure_delete", {{"key", key}});
    }
  }

  for (const auto& [held, value] : values_with_nul()) {
    const std::string what = "a value holding " + held;
    Outcome set = call("secure_set", {{"key", key}, {"value", value}});
    check(what + " is stored", set.ok && set.value.is_null(), text(set));
    Outcome get = call("secure_get", {{"key", key}});
    check(what + " reads back exactly", get.ok && get.value == value, text(get).substr(0, 80));
    Outcome del = call("secure_delete", {{"key", key}});
    auto left = entries_left(store, key, split_chunks(value).size());
    check(what + " is deleted", del.ok && left.empty(), text(del) + "; left: " + shown(left));
  }
}

}  // namespace ulmora::secure::testing
