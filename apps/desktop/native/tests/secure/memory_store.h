#pragma once

#include "lib/errors.h"
#include "secure/credential_store.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulmora::secure::testing {

// A credential store in memory that records every call and fails where a
// test tells it to.
class MemoryStore final : public CredentialStore {
 public:
  struct Item {
    std::string user;
    std::string secret;
  };
  // (operation, user) -> failure text, or nullopt to let the call through.
  using FailWhen = std::function<std::optional<std::string>(const std::string& op, const std::string& user)>;

  std::optional<std::string> read(const Entry& e) override {
    call("read", e);
    auto it = items.find(e.target);
    if (it == items.end()) return std::nullopt;
    return it->second.secret;
  }
  void write(const Entry& e, std::string_view secret) override {
    call("write", e);
    items[e.target] = Item{e.user, std::string(secret)};
  }
  void remove(const Entry& e) override {
    call("remove", e);
    items.erase(e.target);
  }

  // Puts an entry in place without going through the program.
  void put(const std::string& user, const std::string& secret) {
    items[user + "." + std::string(kService)] = Item{user, secret};
  }
  bool has(const std::string& user) const { return items.count(user + "." + std::string(kService)) != 0; }
  std::string secret(const std::string& user) const { return items.at(user + "." + std::string(kService)).secret; }

  std::map<std::string, Item> items;  // by target name
  std::vector<std::string> log;       // "read K", "write K#0", "remove K#1", ...
  FailWhen fail_when;

 private:
  void call(const char* op, const Entry& e) {
    log.push_back(std::string(op) + " " + e.user);
    if (fail_when) {
      if (auto text = fail_when(op, e.user)) throw CommandError(*text);
    }
  }
};

}  // namespace ulmora::secure::testing
