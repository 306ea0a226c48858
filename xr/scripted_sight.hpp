// The scripted sight source: a script (the simulator, a test) says what the phone can see.
// Sights are kept by the location's handle (slot and generation), so a reused slot never
// inherits a sight, in one list sorted by it. A service asks about its locations in the same
// order every frame, so each entry remembers the one looked at after it: a frame's looks follow
// those links instead of searching.
#pragma once

#include <cstdint>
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
  struct Entry {
    std::uint64_t key = 0;
    Sight sight;
    std::uint32_t then = 0;  // the place looked at after this one, last time
  };
  std::vector<Entry>::iterator place_of(std::uint64_t key);
  Sight& sight_of(const ARLocation& location);

  std::vector<Entry> sights_;  // by key
  std::size_t last_ = 0;       // the place of the last look
};

}  // namespace xr
