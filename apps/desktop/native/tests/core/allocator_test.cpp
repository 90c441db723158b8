#include "lib/allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

void* volatile kept;  // keeps the compiler from leaving the blocks out

// A save's workbook, freed and made again: each time it must sit in a
// mapping of its own (given back when freed), never in the heap, where the
// next one would come to stay. Exits with the first round that failed.
[[noreturn]] void make_workbooks() {
  ulmora::return_large_blocks_to_the_system();
  constexpr std::size_t size = 8u << 20;
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = mallinfo2().hblkhd;
    void* block = std::malloc(size);
    if (!block) std::_Exit(10);
    std::memset(block, round, size);
    kept = block;
    const bool mapped = mallinfo2().hblkhd >= before + size;
    std::free(kept);
    if (!mapped || mallinfo2().hblkhd >= before + size) std::_Exit(round + 1);
  }
  std::_Exit(0);
}

}  // namespace

TEST(Allocator, EveryLargeBlockHasAMappingOfItsOwn) {
  // In a process of its own: blocks that other tests left free in this
  // one's heap would serve the rounds whatever the setting.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(make_workbooks(), ::testing::ExitedWithCode(0), "");
}
#endif
