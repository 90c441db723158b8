/*
 * Turns the permission definition sets and the capability documents into the command table.
 * Resolver indexes the sets by family, and expand() turns one identifier into allow or deny
 * grants, following "default" lists recursively. resolve_tables() builds one base entry per
 * capability from its local flag, remote URLs, and window and webview patterns. Each object
 * permission that carries allow or deny gets a fresh scope number, and a copy of the base entry is
 * filed under allowed or denied for each grant. Any malformed input throws TableError.
 */
#include "acl/table.h"

#include <unordered_map>

namespace ulmora::acl {

// Generated at build time from capabilities/*.json.
extern const char* const kEmbeddedCapability;
extern const char* const kEmbeddedPermissions;

namespace {

struct Set {
  std::string key;  // family name in command keys
  std::vector<std::string> commands;
  std::vector<std::string> defaults;  // permission identifiers, local or qualified
};

// Example: "open_url" becomes "open-url", so the permission "allow-open-url" names the command
// open_url.
std::string dashed(std::string s) {
  for (char& c : s) {
    if (c == '_') c = '-';
  }
  return s;
}

// A missing key gives an empty list; a present value that is not a list of texts throws, naming
// `where`.
std::vector<std::string> strings(const Json& doc, const char* key, const std::string& where) {
  std::vector<std::string> out;
  const Json* v = find_last_member(doc, key);
  if (v == nullptr) return out;
  if (!v->is_array()) throw TableError("`" + std::string(key) + "` of " + where + " is not a list");
  for (const auto& item : *v) {
    if (!item.is_string()) throw TableError("`" + std::string(key) + "` of " + where + " holds a non-text");
    out.push_back(item.get<std::string>());
  }
  return out;
}

struct Grant {
  std::string command_key;
  bool deny = false;
};

class Resolver {
 public:
  explicit Resolver(const Json& definitions) {
    const Json* sets = find_last_member(definitions, "sets");
    if (sets == nullptr || !sets->is_array()) throw TableError("the permission definitions hold no `sets` list");
    for (const auto& s : *sets) {
      const Json* family = find_last_member(s, "family");
      if (family == nullptr || !family->is_string()) throw TableError("a permission set has no `family`");
      std::string name = family->get<std::string>();
      const Json* key = find_last_member(s, "key");
      // A missing or non-text key leaves the key empty; that is only an error when a command
      // permission of the set is asked for.
      Set set{key != nullptr && key->is_string() ? key->get<std::string>() : "", strings(s, "commands", name),
              strings(s, "default", name)};
      if (!sets_.emplace(name, std::move(set)).second) throw TableError("permission set `" + name + "` twice");
    }
  }

  // Expands one permission identifier ("core:default",
  // "opener:allow-open-url") into command grants.
  void expand(const std::string& identifier, std::vector<Grant>& out, int depth = 0) const {
    // A chain of defaults deeper than eight is refused as a loop.
    if (depth > 8) throw TableError("permission `" + identifier + "` refers to itself");
    // The last colon splits, so "a:b:allow-x" names the family "a:b".
    std::size_t colon = identifier.rfind(':');
    if (colon == std::string::npos) throw TableError("permission `" + identifier + "` names no set");
    std::string family = identifier.substr(0, colon);
    std::string permission = identifier.substr(colon + 1);
    auto it = sets_.find(family);
    if (it == sets_.end()) throw TableError("unknown permission set `" + family + "`");
    const Set& set = it->second;
    if (permission == "default") {
      for (const auto& d : set.defaults)
        expand(d.find(':') == std::string::npos ? family + ":" + d : d, out, depth + 1);
      return;
    }
    for (const auto& command : set.commands) {
      bool allow = permission == "allow-" + dashed(command);
      bool deny = permission == "deny-" + dashed(command);
      if (!allow && !deny) continue;
      if (set.key.empty()) throw TableError("permission set `" + family + "` has commands but no key");
      // Only the first matching command yields a grant, keyed like "plugin:opener|open_url".
      out.push_back(Grant{"plugin:" + set.key + "|" + command, deny});
      return;
    }
    throw TableError("unknown permission `" + identifier + "`");
  }

 private:
  std::unordered_map<std::string, Set> sets_;
};

}  // namespace

ResolvedTable resolve_tables(const Json& definitions, const std::vector<Json>& capabilities) {
  Resolver resolver(definitions);
  ResolvedTable table;
  // Scope numbers start at 1 and run across all capabilities, so each is unique in the table.
  int next_scope = 1;
  for (const auto& cap : capabilities) {
    const Json* id = find_last_member(cap, "identifier");
    std::string where = "capability `" + (id != nullptr && id->is_string() ? id->get<std::string>() : "?") + "`";
    CommandEntry base;
    const Json* local = find_last_member(cap, "local");
    // An absent "local" means true; a present value that is not a boolean means false.
    base.local = local == nullptr || (local->is_boolean() && local->get<bool>());
    if (const Json* remote = find_last_member(cap, "remote")) base.remote_urls = strings(*remote, "urls", where);
    base.windows = strings(cap, "windows", where);
    base.webviews = strings(cap, "webviews", where);

    const Json* permissions = find_last_member(cap, "permissions");
    if (permissions == nullptr || !permissions->is_array()) throw TableError(where + " has no `permissions` list");
    for (const auto& p : *permissions) {
      std::string identifier;
      std::optional<int> scope;
      if (p.is_string()) {
        identifier = p.get<std::string>();
      } else if (p.is_object() && find_last_member(p, "identifier") != nullptr &&
                 find_last_member(p, "identifier")->is_string()) {
        identifier = find_last_member(p, "identifier")->get<std::string>();
        const Json* allow = find_last_member(p, "allow");
        const Json* deny = find_last_member(p, "deny");
        // Either key alone creates a scope, even when its value is not a list (that side then
        // stays empty).
        if (allow != nullptr || deny != nullptr) {
          Scope s;
          if (allow != nullptr && allow->is_array()) s.allow.assign(allow->begin(), allow->end());
          if (deny != nullptr && deny->is_array()) s.deny.assign(deny->begin(), deny->end());
          scope = next_scope++;
          table.scopes.emplace(*scope, std::move(s));
        }
      } else {
        throw TableError(where + " holds a permission that is neither a name nor an object with `identifier`");
      }
      std::vector<Grant> grants;
      resolver.expand(identifier, grants);
      for (const auto& g : grants) {
        CommandEntry entry = base;
        entry.scope = scope;
        (g.deny ? table.denied : table.allowed)[g.command_key].push_back(std::move(entry));
      }
    }
  }
  return table;
}

const ResolvedTable& program_table() {
  // Resolved once; if resolution throws, the next call tries again.
  static const ResolvedTable table = [] {
    auto definitions = parse_json(kEmbeddedPermissions);
    auto capability = parse_json(kEmbeddedCapability);
    if (!definitions.value || !capability.value) throw TableError("the built-in permission files are not JSON");
    return resolve_tables(*definitions.value, {*capability.value});
  }();
  return table;
}

}  // namespace ulmora::acl
