/*
 * Looks up the on-site parts of a world's current scene: the walking camera, the tracking service
 * and its locations. Each lookup starts afresh from the world and gives null or an empty list when
 * a link in the chain is absent, so callers must check the pointers.
 */
#include "desktop/site_phone.hpp"

#include "desktop/walking_sight.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/walking_camera.hpp"

namespace desktop {

xr::WalkingCamera* site_phone(const engine::World& world) {
  const engine::Scene* scene = world.scene();
  engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
  return camera ? camera->object().get<xr::WalkingCamera>() : nullptr;
}

xr::LocationTrackingService* site_service(const engine::World& world) {
  const engine::Scene* scene = world.scene();
  return scene ? xr::LocationTrackingService::find(*scene) : nullptr;
}

std::vector<xr::ARLocation*> site_locations(const engine::World& world) {
  xr::LocationTrackingService* service = site_service(world);
  return service ? service->locations() : std::vector<xr::ARLocation*>{};
}

xr::ARLocation* location_in_view(const engine::World& world) {
  xr::WalkingCamera* phone = site_phone(world);
  if (!phone) return nullptr;
  xr::ARLocation* best = nullptr;
  // Starting at 90 leaves out locations at a wider angle. Of angles 40, 25 and 60 the one at 25
  // wins; on a tie the later location does.
  float best_angle = 90.0f;
  for (xr::ARLocation* location : site_locations(world)) {
    const float angle = sight_angle(phone->transform(), *location);
    if (angle <= best_angle) {
      best = location;
      best_angle = angle;
    }
  }
  return best;
}

}  // namespace desktop
