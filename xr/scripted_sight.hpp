// The scripted sight source: a script (the simulator, a test) says what the phone can see.
// Sights are kept by the location's handle (slot and generation), so each frame's lookups stay
// constant-time with many locations and a reused slot never inherits a sight.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "xr/sight_source.hpp"

namespace xr {

class ScriptedSight : public SightSource {
 public:
  void set_visible(const ARLocation& location, bool visible);
  void set_report_rate(const ARLocation& location, float reports_per_second);

  Sight look(const ARLocation& location, bool tracked) override;

 private:
  std::unordered_map<std::uint64_t, Sight> sights_;
};

}  // namespace xr
