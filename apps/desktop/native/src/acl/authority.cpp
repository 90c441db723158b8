/*
 * Decides whether a page may call a plug-in command, and which URL scopes then apply, by reading
 * the resolved table. check() refuses when any deny entry for the command matches the caller's
 * context. It also refuses when no allow entry matches both the context and the window label.
 * scopes_for() repeats the allow filter through kept() and gathers the Scope objects named by the
 * surviving entries. url_allowed() then lets a deny pattern in any of those scopes win over every
 * allow entry.
 */
#include "acl/authority.h"

#include <algorithm>

#include "acl/glob.h"
#include "config/app_config.h"

namespace ulmora::acl {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// An empty pattern list matches nothing, so an entry with no window or URL patterns admits no
// caller through them.
bool any_matches(const std::vector<std::string>& patterns, const std::string& text) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return glob_match(p, text); });
}

// Gives nullopt when the value is not an object, the key is absent, or its value is not text.
std::optional<std::string> text_member(const Json& object, const char* key) {
  const Json* v = object.is_object() ? find_last_member(object, key) : nullptr;
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

// One scope entry {url, app?} admits the address when the pattern matches
// the whole address and the opening program is the one the entry names
// (none named: only the system's default handler).
bool entry_matches(const Json& entry, const std::string& url, const std::optional<std::string>& with) {
  // An entry without a text "url" admits no address.
  auto pattern = text_member(entry, "url");
  if (!pattern || !glob_match(*pattern, url)) return false;
  // A non-text "app" reads as nullopt, so such an entry admits only the system's default handler.
  return text_member(entry, "app") == with;
}

}  // namespace

std::vector<std::string> program_origins() { return {std::string(kAppOrigin)}; }

std::string origin_of(const std::string& address) {
  std::size_t scheme_end = address.find("://");
  if (scheme_end == std::string::npos) return address;
  std::size_t path = address.find_first_of("/?#", scheme_end + 3);
  return address.substr(0, path);
}

Authority::Authority(const ResolvedTable& table, std::vector<std::string> local_origins)
    : table_(table), local_origins_(std::move(local_origins)) {}

// An empty origin is never local; any path is cut off first, so a full page address from a listed
// origin still counts as local.
bool Authority::is_local(const std::string& origin) const {
  if (origin.empty()) return false;
  std::string o = origin_of(origin);
  return std::find(local_origins_.begin(), local_origins_.end(), o) != local_origins_.end();
}

bool Authority::context_matches(const CommandEntry& entry, const Invocation& inv) const {
  // A local caller is judged only by the entry's local flag; remote patterns are matched against
  // the caller's origin text as given.
  if (is_local(inv.origin)) return entry.local;
  return any_matches(entry.remote_urls, inv.origin);
}

std::vector<const CommandEntry*> Authority::kept(const Invocation& inv) const {
  std::vector<const CommandEntry*> out;
  auto it = table_.allowed.find(inv.command);
  if (it == table_.allowed.end()) return out;
  for (const auto& entry : it->second) {
    if (!context_matches(entry, inv)) continue;
    // The program has one webview per window and labels both alike.
    if (any_matches(entry.windows, inv.window) || any_matches(entry.webviews, inv.window)) out.push_back(&entry);
  }
  return out;
}

std::optional<std::string> Authority::check(const Invocation& inv) const {
  if (inv.command.rfind(kPluginPrefix, 0) != 0) return std::nullopt;
  // Deny entries are weighed before any allow and by context alone, without their window or
  // webview patterns, so one matching deny refuses the call.
  if (auto denied = table_.denied.find(inv.command); denied != table_.denied.end()) {
    for (const auto& entry : denied->second) {
      if (context_matches(entry, inv)) return refusal_text(inv.command);
    }
  }
  if (kept(inv).empty()) return refusal_text(inv.command);
  return std::nullopt;
}

std::vector<const Scope*> Authority::scopes_for(const Invocation& inv) const {
  std::vector<const Scope*> out;
  for (const CommandEntry* entry : kept(inv)) {
    if (!entry->scope) continue;
    auto it = table_.scopes.find(*entry->scope);
    if (it != table_.scopes.end()) out.push_back(&it->second);
  }
  return out;
}

bool Authority::url_allowed(const std::vector<const Scope*>& scopes, const std::string& url,
                            const std::optional<std::string>& with) {
  // Every scope's deny list is read before any allow list, so a deny in one scope overrides an
  // allow in another; deny entries match on the URL only, whatever program is named.
  for (const Scope* s : scopes) {
    for (const auto& d : s->deny) {
      auto pattern = text_member(d, "url");
      if (pattern && glob_match(*pattern, url)) return false;
    }
  }
  for (const Scope* s : scopes) {
    for (const auto& a : s->allow) {
      if (entry_matches(a, url, with)) return true;
    }
  }
  // No scopes, or no matching allow entry, means refusal.
  return false;
}

}  // namespace ulmora::acl
