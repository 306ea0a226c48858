#include "bench/support/heap_count.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "engine/core/pool.hpp"

namespace bench {

namespace {

// One thread runs the benchmarks; plain counters do.
HeapUse live;

void* counted_new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  live.bytes += static_cast<std::int64_t>(malloc_usable_size(p));
  ++live.blocks;
  return p;
}

void counted_delete(void* p) noexcept {
  if (!p) return;
  live.bytes -= static_cast<std::int64_t>(malloc_usable_size(p));
  --live.blocks;
  std::free(p);
}

}  // namespace

HeapUse heap_use() {
  const engine::PoolUse pools = engine::pool_use();
  HeapUse use = live;
  use.bytes +=
      static_cast<std::int64_t>(pools.place_bytes) - static_cast<std::int64_t>(pools.block_bytes);
  use.blocks -= static_cast<std::int64_t>(pools.blocks);
  use.pooled = static_cast<std::int64_t>(pools.places);
  return use;
}

}  // namespace bench

// Aligned forms are left to the library: nothing measured asks for them.
void* operator new(std::size_t size) {
  return bench::counted_new(size);
}
void* operator new[](std::size_t size) {
  return bench::counted_new(size);
}
void operator delete(void* p) noexcept {
  bench::counted_delete(p);
}
void operator delete[](void* p) noexcept {
  bench::counted_delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
  bench::counted_delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  bench::counted_delete(p);
}
