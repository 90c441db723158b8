#pragma once

#include <string_view>

namespace ulmora::acl {

// Matches the whole `text` against `pattern`, case-sensitively: "*" stands
// for any run of characters ("/", "?" and "#" included); every other
// character stands for itself.
bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace ulmora::acl
