/*
 * Sends each updater line to the one settable sink, or else to standard error with an [updater]
 * prefix. One mutex guards the sink, so lines never interleave.
 */
#include "updater/log.h"

#include <cstdio>
#include <mutex>

namespace ulmora::updater {
namespace {
std::mutex mutex;
std::function<void(const std::string&)> sink;
}  // namespace

void log(const std::string& line) {
  std::lock_guard lock(mutex);
  if (sink) {
    sink(line);
    return;
  }
  std::fprintf(stderr, "[updater] %s\n", line.c_str());
}

void set_log_sink(std::function<void(const std::string&)> s) {
  std::lock_guard lock(mutex);
  sink = std::move(s);
}

}  // namespace ulmora::updater
