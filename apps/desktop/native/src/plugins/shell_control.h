#pragma once

#include <functional>

namespace ulmora::plugins {

// What the plug-in commands need from the window shell. The shell installs
// it once its window exists; until then the commands that need it refuse.
struct ShellControl {
  // Scales the whole page by the factor; called on the main thread.
  std::function<void(double factor)> set_zoom;
};

void install_shell_control(ShellControl control);
ShellControl shell_control();

}  // namespace ulmora::plugins
