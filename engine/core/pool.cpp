#include "engine/core/pool.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLINTH_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLINTH_POOL_OFF 1
#endif
#endif

namespace engine {

#ifdef PLINTH_POOL_OFF

// Every object on the heap of its own, where the sanitizer watches it.
PoolUse pool_use() {
  return {};
}
void* pool_allocate(std::size_t size) {
  return ::operator new(size);
}
void pool_release(void* p, std::size_t) noexcept {
  ::operator delete(p);
}

#else

namespace {

constexpr std::size_t granule = 16;
constexpr std::size_t largest_pooled = 1024;
constexpr std::size_t block_bytes = 64 * 1024;

struct FreePlace {
  FreePlace* next;
};

struct SizeClass {
  FreePlace* free = nullptr;
  std::size_t free_count = 0;
  std::size_t freed_since_sort = 0;
  char* fresh = nullptr;  // the unused end of the newest block
  char* fresh_end = nullptr;
};

// Places freed in bulk (a scene torn down) come back in the order they were destroyed; handed
// out as they are, the next scene would sit in memory backwards and in pieces. Once many places
// were freed since the last time, the free list is put in address order, so that what is made
// next fills memory in order again. Freed a few at a time, the list stays as it is.
void sort_free_places(SizeClass& c) {
  std::vector<FreePlace*> places;
  places.reserve(c.free_count);
  for (FreePlace* p = c.free; p; p = p->next) places.push_back(p);
  std::sort(places.begin(), places.end(), std::less<>());
  FreePlace* head = nullptr;
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    (*it)->next = head;
    head = *it;
  }
  c.free = head;
  c.freed_since_sort = 0;
}

// One thread runs the engine; the pools are the process's, like the handle table. Blocks live
// as long as the process (objects freed at exit, after any static, still have somewhere to
// go): a freed place goes back to its class, whatever scene it served.
struct Pools {
  std::array<SizeClass, largest_pooled / granule> classes;
  PoolUse use;
};

Pools& pools() {
  static Pools* p = new Pools;
  return *p;
}

std::size_t class_of(std::size_t size) {
  return (size + granule - 1) / granule - 1;
}

}  // namespace

PoolUse pool_use() {
  return pools().use;
}

void* pool_allocate(std::size_t size) {
  if (size == 0 || size > largest_pooled) return ::operator new(size);
  Pools& all = pools();
  SizeClass& c = all.classes[class_of(size)];
  const std::size_t step = (class_of(size) + 1) * granule;
  ++all.use.places;
  all.use.place_bytes += step;
  if (c.free && c.freed_since_sort > 64 && c.freed_since_sort * 4 > c.free_count)
    sort_free_places(c);
  if (FreePlace* p = c.free) {
    c.free = p->next;
    --c.free_count;
    return p;
  }
  if (c.fresh == nullptr || c.fresh + step > c.fresh_end) {
    c.fresh = static_cast<char*>(::operator new(block_bytes));
    c.fresh_end = c.fresh + block_bytes;
    ++all.use.blocks;
    all.use.block_bytes += block_bytes;
  }
  void* p = c.fresh;
  c.fresh += step;
  return p;
}

void pool_release(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > largest_pooled) {
    ::operator delete(p);
    return;
  }
  Pools& all = pools();
  SizeClass& c = all.classes[class_of(size)];
  --all.use.places;
  all.use.place_bytes -= (class_of(size) + 1) * granule;
  auto* place = static_cast<FreePlace*>(p);
  place->next = c.free;
  c.free = place;
  ++c.free_count;
  ++c.freed_since_sort;
}

#endif

}  // namespace engine
