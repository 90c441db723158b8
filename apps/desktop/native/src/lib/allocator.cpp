#include "allocator.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ulmora {

void return_large_blocks_to_the_system() {
#if defined(__GLIBC__)
  // Setting the bound at all keeps glibc from moving it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace ulmora
