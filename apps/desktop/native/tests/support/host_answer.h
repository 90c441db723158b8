#pragma once

// What a loopback test host answers to one request target.

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ulmora::testing {

struct HostAnswer {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  bool content_length = true;          // false: the body ends when the connection closes
  std::size_t piece = 0;               // write the body in pieces of this size (0: at once)
  std::chrono::milliseconds stall{0};  // wait this long after the head, before the body
};

}  // namespace ulmora::testing
