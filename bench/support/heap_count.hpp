// Heap use of the benchmark binary: every operator new and delete is counted (the binary
// replaces them), so a case can tell the bytes and heap blocks that building something took.
#pragma once

#include <cstdint>

namespace bench {

struct HeapUse {
  std::int64_t bytes = 0;   // usable bytes of the live blocks
  std::int64_t blocks = 0;  // live blocks

  friend HeapUse operator-(HeapUse a, HeapUse b) {
    return {a.bytes - b.bytes, a.blocks - b.blocks};
  }
};

/// What is live on the heap now, through operator new.
HeapUse heap_use();

}  // namespace bench
