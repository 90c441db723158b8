/*
 * Forwards Clock's calls to std::chrono::steady_clock and to a sleep on the calling thread.
 */
#include "printer/clock.h"

#include <thread>

namespace ulmora::printer {

SteadyClock::time_point SteadyClock::now() { return std::chrono::steady_clock::now(); }

void SteadyClock::sleep_for(duration d) { std::this_thread::sleep_for(d); }

}  // namespace ulmora::printer
