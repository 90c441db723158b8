#pragma once

#include <atomic>

namespace ulmora {

// One load of the page in the window: it lives until the view commits to
// another load (a reload, a crash's recovery). The shell marks it gone;
// work started for it may then be dropped, since nothing is left to read
// its answer.
class PageLife {
 public:
  bool gone() const { return gone_.load(std::memory_order_acquire); }
  void end() { gone_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> gone_{false};
};

}  // namespace ulmora
