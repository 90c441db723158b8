#pragma once

// This process's id, for names of temporary files that tests running side
// by side must not share.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ulmora::testing {

inline int process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return ::getpid();
#endif
}

}  // namespace ulmora::testing
