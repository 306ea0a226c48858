// An AR location: the tracking service's anchor component, one per pre-mapped real-world
// location. The sculptures of a location are authored under its scene object, which the
// service shows when it finds the location and hides when tracking stops.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace xr {

class ARLocation : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<ARLocation>&) {}
};

}  // namespace xr
