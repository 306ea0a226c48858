// An AR location: the tracking service's anchor component, one per pre-mapped real-world
// location. The sculptures of a location are authored under its scene object, which the
// service shows when it finds the location and hides when tracking stops.
//
// Its sight settings say when a phone walking on site sees it (see WalkingCamera::sees): within
// `sightDistance` metres on the ground and within `sightAngle` degrees of the line of sight.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace xr {

class ARLocation : public engine::Component {
 public:
  float sightDistance = 6.0f;  // metres on the ground from the phone to the location
  float sightAngle = 30.0f;    // degrees from the line of sight to the location, seen at eye height

  static void describe(engine::TypeBuilder<ARLocation>& t) {
    t.group("Sight")
        .setting("sightDistance", &ARLocation::sightDistance)
        .setting("sightAngle", &ARLocation::sightAngle);
  }
};

}  // namespace xr
