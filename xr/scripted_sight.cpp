#include "xr/scripted_sight.hpp"

#include "xr/ar_location.hpp"

namespace xr {

namespace {

std::uint64_t key_of(const ARLocation& location) {
  const engine::Handle h = location.handle();
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

}  // namespace

Sight& ScriptedSight::sight_of(const ARLocation& location) {
  const std::uint64_t key = key_of(location);
  const auto [it, added] = places_.try_emplace(key, sights_.size());
  if (added) sights_.emplace_back(key, Sight{});
  return sights_[it->second].second;
}

void ScriptedSight::set_visible(const ARLocation& location, bool visible) {
  sight_of(location).in_sight = visible;
}

void ScriptedSight::set_report_rate(const ARLocation& location, float reports_per_second) {
  sight_of(location).reports_per_second = reports_per_second;
}

Sight ScriptedSight::look(const ARLocation& location, bool) {
  const std::uint64_t key = key_of(location);
  if (next_ < sights_.size() && sights_[next_].first == key) return sights_[next_++].second;
  const auto it = places_.find(key);
  if (it == places_.end()) return Sight{};
  next_ = it->second + 1;
  return sights_[it->second].second;
}

}  // namespace xr
