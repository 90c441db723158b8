#pragma once

#include <chrono>

namespace ulmora::printer {

// Time as the job watch sees it; tests drive a fake so that 15 s of watching
// takes no real time.
class Clock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  using duration = std::chrono::steady_clock::duration;

  virtual ~Clock() = default;
  virtual time_point now() = 0;
  virtual void sleep_for(duration d) = 0;
};

// The monotonic clock of the machine.
class SteadyClock final : public Clock {
 public:
  time_point now() override;
  void sleep_for(duration d) override;
};

}  // namespace ulmora::printer
