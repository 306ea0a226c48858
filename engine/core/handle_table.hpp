// Stale-proof identities for engine-owned things (scene objects, components, timed sequences).
//
// Every live thing gets a (slot, generation) handle. Revoking a handle moves its slot's
// generation on, so every copy of the old handle reads empty from then on, even after the
// slot is handed out again. The table is process-wide because everything runs on one thread.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
  std::uint32_t slot = 0;  // slot 0 is never handed out: a default handle is empty
  std::uint32_t generation = 0;

  friend bool operator==(const Handle&, const Handle&) = default;
};

class HandleTable {
 public:
  /// The table that every engine object registers in.
  static HandleTable& shared() {
    static HandleTable table;
    return table;
  }

  /// Registers `target` and returns its handle; `target` must not be null.
  [[nodiscard]] Handle add(void* target);

  /// The registered target, or null once the handle has been revoked.
  [[nodiscard]] void* lookup(Handle handle) const {
    if (handle.slot == 0 || handle.slot >= entries_.size()) return nullptr;
    const Entry& e = entries_[handle.slot];
    return e.generation == handle.generation ? e.target : nullptr;
  }

  /// Makes every copy of `handle` read empty for good and frees its slot for reuse.
  void revoke(Handle handle);

  std::size_t live_count() const { return entries_.size() - 1 - free_.size(); }

 private:
  struct Entry {
    void* target = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Entry> entries_{Entry{}};
  std::vector<std::uint32_t> free_;
};

}  // namespace engine
