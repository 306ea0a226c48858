// The phone on site: the walking camera of the running scene, if it has one, and the AR
// locations it could find.
#pragma once

#include <vector>

namespace engine {
class World;
}
namespace xr {
class ARLocation;
class LocationTrackingService;
class WalkingCamera;
}  // namespace xr

namespace desktop {

/// The walking camera on the object of the scene's main camera, or null (not an on-site scene).
xr::WalkingCamera* site_phone(const engine::World& world);

/// The scene's tracking service, or null.
xr::LocationTrackingService* site_service(const engine::World& world);

/// The AR locations of the scene's tracking service, inactive ones included.
std::vector<xr::ARLocation*> site_locations(const engine::World& world);

/// The location nearest the phone's line of sight, within 90 degrees of it, or null.
xr::ARLocation* location_in_view(const engine::World& world);

}  // namespace desktop
