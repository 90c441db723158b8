#pragma once

namespace ulmora {

// What a command may ask of the window whose page called it. Callable from any
// thread: the shell carries each request out on the main thread.
class ShellControl {
 public:
  virtual ~ShellControl() = default;

  // Scales the whole page (1.0 is 100 %).
  virtual void set_zoom(double factor) = 0;

  // Ends the event loop; the process then exits with `code`.
  virtual void exit(int code) = 0;
};

}  // namespace ulmora
