// Memory for the values of one parsed scene file. A file of 200,000 objects parses into
// millions of small allocations; the loader takes them from an arena that lives as long as the
// document (a bump pointer in a few large blocks) and gives them back all at once, instead of
// one free each. Outside a load every value uses the heap as usual, and under
// AddressSanitizer the arena is off, so that the sanitizer still watches every value.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace loader {

class JsonArena {
 public:
  /// An arena that the values made while it allocates (see Allocating) come from.
  JsonArena();
  ~JsonArena();
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  /// While one lives, new values come from the arena (when there is one).
  class Allocating {
   public:
    explicit Allocating(JsonArena& arena);
    ~Allocating();
    Allocating(const Allocating&) = delete;
    Allocating& operator=(const Allocating&) = delete;

   private:
    bool was_;
  };

  /// True when the values made while this arena allocates come from it (false when another
  /// arena was already live, and under AddressSanitizer).
  bool gives_values() const;

  static void* allocate(std::size_t bytes);
  static void release(void* p) noexcept;

 private:
  struct Block {
    char* begin;
    char* end;
  };
  void* take(std::size_t bytes);
  bool owns(const void* p) const;

  std::vector<Block> blocks_;
  char* fresh_ = nullptr;
  char* fresh_end_ = nullptr;
  bool allocating_ = false;
};

/// The allocator of loader::Json: the arena while one allocates, else the heap.
template <class T>
struct JsonAllocator {
  using value_type = T;
  JsonAllocator() = default;
  template <class U>
  JsonAllocator(const JsonAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(JsonArena::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { JsonArena::release(p); }
  friend bool operator==(const JsonAllocator&, const JsonAllocator&) { return true; }
};

}  // namespace loader
