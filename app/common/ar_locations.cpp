/*
 * Walks the service's current locations and switches off the scene object that carries each one.
 */
#include "app/common/ar_locations.hpp"

#include "engine/core/scene_object.hpp"
#include "xr/location_tracking_service.hpp"

namespace app {

void hide_ar_locations(const xr::LocationTrackingService& service) {
  for (xr::ARLocation* location : service.locations()) location->object().set_active(false);
}

}  // namespace app
