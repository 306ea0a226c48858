#include "engine/core/pool.hpp"

#include <array>
#include <new>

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
  char* fresh = nullptr;  // the unused end of the newest block
  char* fresh_end = nullptr;
};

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
  if (FreePlace* p = c.free) {
    c.free = p->next;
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
}

#endif

}  // namespace engine
