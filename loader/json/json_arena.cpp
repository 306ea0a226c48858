#include "loader/json/json_arena.hpp"

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#define PLINTH_JSON_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLINTH_JSON_ARENA_OFF 1
#endif
#endif

namespace loader {

namespace {

// One load at a time, on the one thread: the arena that lives, if any.
JsonArena* live = nullptr;

constexpr std::size_t first_block = 64 * 1024;
constexpr std::size_t largest_block = 16 * 1024 * 1024;
constexpr std::size_t alignment = alignof(std::max_align_t);

}  // namespace

JsonArena::JsonArena() {
#ifndef PLINTH_JSON_ARENA_OFF
  if (!live) live = this;
#endif
}

JsonArena::~JsonArena() {
  if (live == this) live = nullptr;
  for (const Block& b : blocks_) ::operator delete(b.begin);
}

JsonArena::Allocating::Allocating(JsonArena& arena) : was_(arena.allocating_) {
  arena.allocating_ = live == &arena;
}

JsonArena::Allocating::~Allocating() {
  if (live) live->allocating_ = was_;
}

bool JsonArena::gives_values() const {
  return live == this;
}

void* JsonArena::take(std::size_t bytes) {
  bytes = (bytes + alignment - 1) / alignment * alignment;
  if (fresh_ == nullptr || static_cast<std::size_t>(fresh_end_ - fresh_) < bytes) {
    // Blocks double up to a bound, so that a small file takes little and a large one few.
    const std::size_t last =
        blocks_.empty() ? 0 : static_cast<std::size_t>(blocks_.back().end - blocks_.back().begin);
    const std::size_t size = std::max(bytes, std::clamp(2 * last, first_block, largest_block));
    blocks_.reserve(blocks_.size() + 1);
    char* block = static_cast<char*>(::operator new(size));
    blocks_.push_back(Block{block, block + size});
    fresh_ = block;
    fresh_end_ = block + size;
  }
  void* p = fresh_;
  fresh_ += bytes;
  return p;
}

bool JsonArena::owns(const void* p) const {
  const char* c = static_cast<const char*>(p);
  // The newest block first: a document is freed in about the order it was made, and most of
  // it sits in the last, largest blocks.
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
    if (c >= it->begin && c < it->end) return true;
  return false;
}

void* JsonArena::allocate(std::size_t bytes) {
  if (live && live->allocating_) return live->take(bytes);
  return ::operator new(bytes);
}

void JsonArena::release(void* p) noexcept {
  if (!p) return;
  if (live && live->owns(p)) return;  // given back with the arena
  ::operator delete(p);
}

}  // namespace loader
