#pragma once

// Network printer hosts that name no printer, one table for the Linux tests
// and the Windows check under wine: on both, print_raw answers "Yazıcı adresi
// geçersiz: {host}" and printer_status "Yazıcı adresi bulunamadı: {host}",
// and no connection is tried. None of them needs a name server to say so.

#include <string>
#include <vector>

namespace ulmora::printer::testing {

inline std::vector<std::string> hosts_naming_no_printer() {
  return {
      "",       // Windows' resolver would take it for this computer
      "[::1]",  // an address as a URL writes it
      "[127.0.0.1]",
      "[::1]:9100",
      "127.0.0.1:9100",  // the port is never part of the target
      "yazıcı adı",
  };
}

}  // namespace ulmora::printer::testing
