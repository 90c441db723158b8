#include "lib/allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {
void* volatile kept;  // keeps the compiler from leaving the blocks out
}

TEST(Allocator, EveryLargeBlockHasAMappingOfItsOwn) {
  // A save's workbook, freed and made again: each time it must sit in a
  // mapping of its own (given back when freed), never in the heap, where
  // the next one would come to stay.
  ulmora::return_large_blocks_to_the_system();
  constexpr std::size_t size = 8u << 20;
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = mallinfo2().hblkhd;
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, round, size);
    kept = block;
    EXPECT_GE(mallinfo2().hblkhd, before + size) << "round " << round;
    std::free(kept);
    EXPECT_LT(mallinfo2().hblkhd, before + size) << "round " << round;
  }
}
#endif
