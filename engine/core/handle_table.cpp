/*
 * Hands out slots, the last freed first, and retires handles by raising their slot's generation.
 */
#include "engine/core/handle_table.hpp"

namespace engine {

Handle HandleTable::add(void* target) {
  std::uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.target = target;
  return Handle{slot, e.generation};
}

void HandleTable::revoke(Handle handle) {
  // A stale or repeated revoke stops here; otherwise the slot could be freed twice and shared by
  // two targets.
  if (lookup(handle) == nullptr) return;
  Entry& e = entries_[handle.slot];
  e.target = nullptr;
  ++e.generation;
  if (e.generation == 0) e.generation = 1;  // after wrap-around, 0 stays reserved for "never"
  free_.push_back(handle.slot);
}

}  // namespace engine
