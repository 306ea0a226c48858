// Pools for the things a frame walks: scene objects and components are allocated from blocks
// of one size class each (which, in practice, means one type each), in the order they are
// made, so that the update walk, the players' advance and the pose pass read memory in order
// instead of hopping between heap blocks of every size. Freed places are reused first.
//
// Under AddressSanitizer every allocation goes to the heap as usual, so that a use of a freed
// object is still caught.
#pragma once

#include <cstddef>

namespace engine {

/// Memory for one object of `size` bytes, from the pool of its size class (large sizes go to
/// the heap).
void* pool_allocate(std::size_t size);
/// Gives back what pool_allocate(size) returned.
void pool_release(void* p, std::size_t size) noexcept;

/// What the pools hold: the blocks they took from the heap, and the places in use in them.
struct PoolUse {
  std::size_t blocks = 0;
  std::size_t block_bytes = 0;
  std::size_t places = 0;
  std::size_t place_bytes = 0;
};
PoolUse pool_use();

/// Gives a class (and every class derived from it) pooled operator new and delete.
#define PLINTH_POOLED                                               \
  static void* operator new(std::size_t size) {                     \
    return ::engine::pool_allocate(size);                           \
  }                                                                 \
  static void operator delete(void* p, std::size_t size) noexcept { \
    ::engine::pool_release(p, size);                                \
  }

}  // namespace engine
