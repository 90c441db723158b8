// Installed as ulmora.exe by the old version's installer in the update suite
// (scripts/suites/62-windows-installer.sh), it does what the program does
// when the clerk agrees to an update: asks the download host
// (ULMORA_UPDATE_ENDPOINT, plain http on loopback, which only this check
// allows) for the manifest, downloads the package it offers, verifies it
// against the key ULMORA_UPDATE_PUBKEY, hands the installer to the system with
// the program's own arguments and the restart asked for, and ends at once
// with status 0, as the program does. Prints "not ok <why>" and ends with 1
// when any step fails.

#include <windows.h>

#include <iostream>
#include <string>

#include "lib/http.h"
#include "lib/text_windows.h"
#include "updater/installer.h"
#include "updater/updater.h"

using namespace ulmora;

static std::string env(const wchar_t* name) {
  wchar_t value[4096];
  DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? win::narrow(std::wstring(value, n)) : std::string();
}

int main() {
  updater::UpdaterSettings settings;
  settings.endpoints = {env(L"ULMORA_UPDATE_ENDPOINT")};
  settings.pubkey = env(L"ULMORA_UPDATE_PUBKEY");
  settings.dangerous_insecure_transport_protocol = true;
  try {
    std::unique_ptr<HttpClient> http = make_http_client();
    // The target as the program has it: the installer kind from this
    // program's own resources.
    updater::Updater updater(settings, "0.1.2", updater::current_target(), *http);
    std::optional<updater::Update> update = updater.check();
    if (!update) {
      std::cout << "not ok no update offered" << std::endl;
      return 1;
    }
    std::string verified = updater.download(*update, [](Json) {});
    updater.install(verified, updater::system_installer(), true);
  } catch (const std::exception& e) {
    std::cout << "not ok the update failed: " << e.what() << std::endl;
    return 1;
  }
  ExitProcess(0);
}
