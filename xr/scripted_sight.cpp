#include "xr/scripted_sight.hpp"

#include "xr/ar_location.hpp"

namespace xr {

namespace {

std::uint64_t key_of(const ARLocation& location) {
  const engine::Handle h = location.handle();
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

}  // namespace

void ScriptedSight::set_visible(const ARLocation& location, bool visible) {
  sights_[key_of(location)].in_sight = visible;
}

void ScriptedSight::set_report_rate(const ARLocation& location, float reports_per_second) {
  sights_[key_of(location)].reports_per_second = reports_per_second;
}

Sight ScriptedSight::look(const ARLocation& location, bool) {
  const auto it = sights_.find(key_of(location));
  return it == sights_.end() ? Sight{} : it->second;
}

}  // namespace xr
