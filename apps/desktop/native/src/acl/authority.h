#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acl/table.h"
#include "lib/invocation.h"

namespace ulmora::acl {

// The origins of the program's own pages (the custom protocol that serves
// the embedded front-end).
std::vector<std::string> program_origins();

// Decides, before any plug-in command runs, whether the calling page may
// call it.
class Authority {
 public:
  Authority(const ResolvedTable& table, std::vector<std::string> local_origins);

  // nullopt when the call may go on; otherwise the refusal text
  // "Command {name} not allowed by ACL". Names without "plugin:" are the
  // program's own commands and always pass.
  std::optional<std::string> check(const Invocation& inv) const;

  // The scopes of the entries that admitted this call (only meaningful
  // after check() passed).
  std::vector<const Scope*> scopes_for(const Invocation& inv) const;

  // Whether `url` may be opened under these scopes, with the program named
  // by `with` (nullopt: the system's default handler).
  static bool url_allowed(const std::vector<const Scope*>& scopes, const std::string& url,
                          const std::optional<std::string>& with);

  static std::string refusal_text(const std::string& name) { return "Command " + name + " not allowed by ACL"; }

 private:
  bool is_local(const std::string& origin) const;
  bool context_matches(const CommandEntry& entry, const Invocation& inv) const;
  std::vector<const CommandEntry*> kept(const Invocation& inv) const;

  const ResolvedTable& table_;
  std::vector<std::string> local_origins_;
};

// The origin ("scheme://host[:port]") of an address; the address itself
// when it has no "://".
std::string origin_of(const std::string& address);

}  // namespace ulmora::acl
