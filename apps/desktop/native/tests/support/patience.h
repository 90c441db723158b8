#pragma once

// How long a test waits for what it does not control: a child process, a
// daemon, a display, wine, a worker of a loaded pool, the kernel's loopback.
// Such a wait ends the moment its event comes; the bound only tells a hung
// run from a slow one, so it lies far beyond what a machine whose cores are
// all taken by other work needs (a stand-in program has taken more than ten
// seconds to start there): five minutes, or ULMORA_PATIENCE seconds. A time
// the program itself promises (a time-out, a watch's pace) is never waited
// out with this: those tests run a fake clock or measure the promise.
// Free of GoogleTest, so that the check programs that wine runs use it too.

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ulmora::testing {

inline std::chrono::milliseconds patience() {
  static const std::chrono::milliseconds bound = [] {
    const char* text = std::getenv("ULMORA_PATIENCE");
    long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::milliseconds(std::chrono::seconds(seconds > 0 ? seconds : 300));
  }();
  return bound;
}

// Until ready() holds, looked at every 10 ms; false when the patience ran
// out first.
template <class Ready>
bool eventually(Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + patience();
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace ulmora::testing
