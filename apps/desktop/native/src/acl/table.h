#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"

namespace ulmora::acl {

// Who may call: the program's own pages ("local"), or remote pages whose
// address matches one of `remote_urls`.
struct CommandEntry {
  bool local = true;
  std::vector<std::string> remote_urls;
  std::vector<std::string> windows;   // label patterns
  std::vector<std::string> webviews;  // label patterns
  std::optional<int> scope;           // command scope number
};

// Allow and deny entries of one command scope, each a JSON object.
struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

// The resolved command table: keys "plugin:" + family + "|" + command.
struct ResolvedTable {
  std::map<std::string, std::vector<CommandEntry>> allowed;
  std::map<std::string, std::vector<CommandEntry>> denied;
  std::map<int, Scope> scopes;
};

// A permission file that does not resolve: an unknown set or permission, a
// malformed capability. The program's own files are checked by its tests.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Resolves capabilities against the permission definition sets (both as
// the JSON documents kept in capabilities/). Throws TableError.
ResolvedTable resolve_tables(const Json& definitions, const std::vector<Json>& capabilities);

// The program's own table, resolved once from the files built into it.
const ResolvedTable& program_table();

}  // namespace ulmora::acl
