#pragma once

#include <functional>
#include <string>

namespace ulmora::updater {

// The updater's log: what happened to a check or an installation that the
// page is not told in detail. Goes to the error output unless a sink is set.
void log(const std::string& line);
void set_log_sink(std::function<void(const std::string&)> sink);

}  // namespace ulmora::updater
