// An AR location: the tracking service's anchor component, one per pre-mapped real-world
// location. The sculptures of a location are authored under its scene object, which the
// service shows when it finds the location and hides when tracking stops.
//
// Its walking-camera settings say when a phone walking on site (the desktop window's) finds it:
// near enough to its origin and looking at it. Angles in degrees, distances in metres.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace xr {

class ARLocation : public engine::Component {
 public:
  float sightDistance = 12.0f;  // the walking camera finds it within this distance...
  float sightAngle = 30.0f;     // ...looking at most this far off its origin

  static void describe(engine::TypeBuilder<ARLocation>& t);
};

}  // namespace xr
