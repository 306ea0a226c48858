// Heap use of the benchmark binary: while counting is on, every operator new and delete is
// counted (the binary replaces them), so a case can tell the bytes and heap blocks that building
// something took.
#pragma once

#include <cstdint>

namespace bench {

struct HeapUse {
  std::int64_t bytes = 0;   // usable bytes of the live blocks, and of the pooled places
  std::int64_t blocks = 0;  // live heap blocks, less the pools' own
  std::int64_t pooled = 0;  // places in use in the engine's pools (engine/core/pool.hpp)

  friend HeapUse operator-(HeapUse a, HeapUse b) {
    return {a.bytes - b.bytes, a.blocks - b.blocks, a.pooled - b.pooled};
  }
};

/// Counting is on while one of these lives: what it shows is the net change over its life (a
/// block made before and freed during it counts as given back).
class HeapCounting {
 public:
  HeapCounting();
  ~HeapCounting();
  HeapCounting(const HeapCounting&) = delete;
  HeapCounting& operator=(const HeapCounting&) = delete;

 private:
  bool was_;
};

/// What is live now: heap blocks through operator new, with the engine's pools counted by the
/// places in use in them rather than by the blocks they took.
HeapUse heap_use();

}  // namespace bench
