// The scripted sight source: a script (the simulator, a test) says what the phone can see.
// Sights are kept by the location's handle (slot and generation), so each frame's lookups stay
// constant-time with many locations and a reused slot never inherits a sight. They sit in the
// order they were first set, and a look tries the place after the last one's first: a service
// asks about its locations in the same order every frame, so its looks read the list in order.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "xr/sight_source.hpp"

namespace xr {

class ScriptedSight : public SightSource {
 public:
  void set_visible(const ARLocation& location, bool visible);
  void set_report_rate(const ARLocation& location, float reports_per_second);

  Sight look(const ARLocation& location, bool tracked) override;

 private:
  Sight& sight_of(const ARLocation& location);

  std::vector<std::pair<std::uint64_t, Sight>> sights_;
  std::unordered_map<std::uint64_t, std::size_t> places_;  // into sights_
  std::size_t next_ = 0;                                   // after the last look's place
};

}  // namespace xr
