#pragma once

namespace ulmora {

// Every block of 1 MiB or more gets a mapping of its own, given back to the
// system when it is freed. Left alone, glibc raises that bound to the size of
// each large block freed (up to 32 MiB), so every later workbook, message
// text and argument array of the same size came from the heap and stayed
// there: twelve 8 MiB saves left the host some 320 MiB larger for good. Call
// once at start-up, before any thread is started. Nothing elsewhere.
void return_large_blocks_to_the_system();

}  // namespace ulmora
