#pragma once

// Printer targets that name no printer, one table for the Linux tests and
// the Windows check under wine, so that both halves answer them alike.

#include <string>
#include <vector>

namespace ulmora::printer::testing {

// Network hosts: print_raw answers "Yazıcı adresi geçersiz: {host}" and
// printer_status "Yazıcı adresi bulunamadı: {host}", and no connection is
// tried. None of them needs a name server to say so.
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

// System printer names that the spooler may open or not, but that are no
// printer: printer_status answers "Yazıcı bulunamadı: {name}", never ready.
inline std::vector<std::string> names_of_no_printer() {
  return {
      "Yok Böyle Yazıcı",
      ",XcvMonitor Local Port",  // Windows opens a port monitor by such a name
      ",XcvPort LPT1:",
      "",
  };
}

}  // namespace ulmora::printer::testing
