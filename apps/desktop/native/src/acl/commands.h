#pragma once

#include <string>
#include <vector>

#include "acl/authority.h"
#include "lib/dispatcher.h"

namespace ulmora {

// The program's permission authority, built once from its own tables.
const acl::Authority& program_authority();

// Installs the permission check on the dispatcher: every "plugin:" command
// is refused unless the table grants it to the calling window and page; a
// granted command that this host does not provide is answered with
// "Command {command} not found". The program's own commands pass unchecked.
void register_acl_commands(Dispatcher& dispatcher);
void register_acl_commands(Dispatcher& dispatcher, const acl::Authority& authority);

}  // namespace ulmora
