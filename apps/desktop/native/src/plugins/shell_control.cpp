/*
 * Holds one installed ShellControl behind a mutex: each install replaces it whole, and each reader
 * gets its own copy.
 */
#include "plugins/shell_control.h"

#include <mutex>

namespace ulmora::plugins {
namespace {
std::mutex mutex;
ShellControl installed;
}  // namespace

void install_shell_control(ShellControl control) {
  std::lock_guard lock(mutex);
  installed = std::move(control);
}

ShellControl shell_control() {
  std::lock_guard lock(mutex);
  return installed;
}

}  // namespace ulmora::plugins
