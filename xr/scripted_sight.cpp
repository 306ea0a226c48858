/*
 * Stores scripted sights in a list sorted by location key and answers look() from it. The setters
 * create an entry on first use, while look() never adds one. Links between entries are only hints:
 * an insertion can shift places and make them stale, so look() checks the key before using one and
 * otherwise searches.
 */
#include "xr/scripted_sight.hpp"

#include <algorithm>

#include "xr/ar_location.hpp"

namespace xr {

namespace {

// Slot 3 with generation 2 gives (3 << 32) | 2 = 12884901890, so keys sort by slot, then by
// generation.
std::uint64_t key_of(const ARLocation& location) {
  const engine::Handle h = location.handle();
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

}  // namespace

std::vector<ScriptedSight::Entry>::iterator ScriptedSight::place_of(std::uint64_t key) {
  return std::lower_bound(sights_.begin(), sights_.end(), key,
                          [](const Entry& e, std::uint64_t k) { return e.key < k; });
}

Sight& ScriptedSight::sight_of(const ARLocation& location) {
  const std::uint64_t key = key_of(location);
  // A key above the last one can be appended without a search and keeps the order.
  if (sights_.empty() || sights_.back().key < key)
    return sights_.emplace_back(Entry{key, Sight{}, 0}).sight;
  const auto at = place_of(key);
  if (at != sights_.end() && at->key == key) return at->sight;
  return sights_.insert(at, Entry{key, Sight{}, 0})->sight;
}

void ScriptedSight::set_visible(const ARLocation& location, bool visible) {
  sight_of(location).in_sight = visible;
}

void ScriptedSight::set_report_rate(const ARLocation& location, float reports_per_second) {
  sight_of(location).reports_per_second = reports_per_second;
}

Sight ScriptedSight::look(const ARLocation& location, bool) {
  const std::uint64_t key = key_of(location);
  // With A, B and C at places 0, 1 and 2 asked in turn, the first round links 0 to 1 and 1 to 2; 2
  // already points to 0 by default, so the next round needs no search.
  if (last_ < sights_.size()) {
    const std::size_t then = sights_[last_].then;
    if (then < sights_.size() && sights_[then].key == key) {
      last_ = then;
      return sights_[then].sight;
    }
  }
  const auto at = place_of(key);
  if (at == sights_.end() || at->key != key) return Sight{};
  const auto place = static_cast<std::size_t>(at - sights_.begin());
  if (last_ < sights_.size()) sights_[last_].then = static_cast<std::uint32_t>(place);
  last_ = place;
  return at->sight;
}

}  // namespace xr
