#include "bench/support/heap_count.hpp"

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "engine/core/pool.hpp"

namespace bench {

namespace {

// One thread runs the benchmarks; plain counters do. Off outside the memory cases, so that the
// timed ones pay nothing for it.
HeapUse live;
bool counting = false;

void* counted_new_or_null(std::size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p || !counting) return p;
  live.bytes += static_cast<std::int64_t>(malloc_usable_size(p));
  ++live.blocks;
  return p;
}

void* counted_new(std::size_t size) {
  void* p = counted_new_or_null(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void counted_delete(void* p) noexcept {
  if (!p) return;
  if (!counting) {
    std::free(p);
    return;
  }
  live.bytes -= static_cast<std::int64_t>(malloc_usable_size(p));
  --live.blocks;
  std::free(p);
}

}  // namespace

HeapCounting::HeapCounting() : was_(counting) {
  counting = true;
}
HeapCounting::~HeapCounting() {
  counting = was_;
}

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

// Every form that pairs with the plain delete (the library's temporary buffers take the
// nothrow one); the aligned forms, which pair only with their own, are left to the library.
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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return bench::counted_new_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return bench::counted_new_or_null(size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  bench::counted_delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  bench::counted_delete(p);
}
