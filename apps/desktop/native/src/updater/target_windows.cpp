/*
 * Reads the installer-kind mark from the executable's RCDATA resources and uses it as the bundle
 * type of the Windows target.
 */
#include <windows.h>

#include <string>

#include "updater/target.h"
#include "windows/resource_ids.h"

namespace ulmora::updater {

std::string installer_kind_mark(void* module) {
  HMODULE from = module != nullptr ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(from, MAKEINTRESOURCEW(ULMORA_INSTALLER_KIND_ID), RT_RCDATA);
  // A missing resource gives an empty mark, and then platform_keys offers only the target-arch
  // key.
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(from, found);
  DWORD size = SizeofResource(from, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  std::string mark(static_cast<const char*>(bytes), size);
  // A mark written with a closing zero reads the same.
  while (!mark.empty() && mark.back() == '\0') mark.pop_back();
  return mark;
}

UpdaterTarget current_target() { return windows_target(installer_kind_mark()); }

}  // namespace ulmora::updater
