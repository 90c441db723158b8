/*
 * Tests LazyLibrary and ULMORA_LAZY_FUNCTION, which declare functions that call into a shared
 * library named by a LazyLibrary object. Each scenario has its own LazyLibrary in its own
 * namespace, so one scenario's load failure or success cannot leak into another. The cases show
 * arguments passing through to fixed and variadic functions, and a missing library or symbol
 * throwing CommandError on every call. A missing symbol fails even the library's other functions,
 * and 16 threads making their first call together all get the right result.
 */
#include "lib/lazy_library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Declared only to give its signature; no library defines it.
extern "C" int ulmora_absent_function(int);

namespace ulmora {
namespace {

// The C library stands in for a module's library: always there, and its
// functions come in the fixed, variadic and noexcept kinds.
namespace present {
LazyLibrary libc{"libc.so.6"};
ULMORA_LAZY_FUNCTION(libc, strlen);
ULMORA_LAZY_FUNCTION(libc, snprintf);
}  // namespace present

namespace missing_library {
LazyLibrary absent{"libulmora-absent.so.0"};
ULMORA_LAZY_FUNCTION(absent, ulmora_absent_function);
}  // namespace missing_library

namespace missing_function {
LazyLibrary libc{"libc.so.6"};
ULMORA_LAZY_FUNCTION(libc, strlen);
ULMORA_LAZY_FUNCTION(libc, ulmora_absent_function);
}  // namespace missing_function

namespace concurrent {
LazyLibrary libc{"libc.so.6"};
ULMORA_LAZY_FUNCTION(libc, strlen);
}  // namespace concurrent

TEST(LazyLibrary, CallsTheLibrarysFunctionWithItsArguments) {
  EXPECT_EQ(present::strlen("Ulmora"), 6u);
  char text[32];
  int n = present::snprintf(text, sizeof text, "%s %d %.1f", "fiş", 42, 2.5);
  EXPECT_EQ(std::string(text), "fiş 42 2.5");
  EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
}

TEST(LazyLibrary, AMissingLibraryFailsEveryCallWithTheLoadersReason) {
  // Two attempts show the failure is reported on each call, not only on the first.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      missing_library::ulmora_absent_function(1);
      FAIL() << "the call went through";
    } catch (const CommandError& e) {
      std::string text = e.text();
      EXPECT_EQ(text.rfind("libulmora-absent.so.0 could not be loaded: ", 0), 0u) << text;
      EXPECT_NE(text.find("No such file"), std::string::npos) << text;
    }
  }
}

TEST(LazyLibrary, AMissingFunctionFailsTheWholeLibraryNotOnlyItsOwnCalls) {
  EXPECT_THROW(
      {
        try {
          // strlen exists in libc, yet this call fails naming the other function, because a symbol
          // missing from the library fails every function declared on it.
          missing_function::strlen("x");
        } catch (const CommandError& e) {
          EXPECT_STREQ(e.text(), "libc.so.6 has no function ulmora_absent_function");
          throw;
        }
      },
      CommandError);
  EXPECT_THROW(missing_function::ulmora_absent_function(1), CommandError);
}

TEST(LazyLibrary, ThreadsThatCallFirstTogetherAllGetTheFunction) {
  std::atomic<bool> go{false};
  std::atomic<int> right{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) {
    // Each thread spins until go is set, so all sixteen make their first call at about the same
    // moment.
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      if (concurrent::strlen("e-Devlet") == 8) ++right;
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(right.load(), 16);
}

}  // namespace
}  // namespace ulmora
