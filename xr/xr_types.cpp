/*
 * Puts the XR components into the shared registry; changing a name string here breaks the scene
 * files that use it.
 */
#include "xr/xr_types.hpp"

#include "engine/core/registry.hpp"
#include "xr/ar_location.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/walking_camera.hpp"

namespace xr {

void register_xr_types() {
  auto& registry = engine::Registry::shared();
  registry.add<ARLocation>("ARLocation");
  registry.add<LocationTrackingService>("LocationTrackingService");
  registry.add<WalkingCamera>("WalkingCamera");
}

}  // namespace xr
