// The walking camera's sight source, for the desktop window: the scene's main camera is the
// phone. A location is found when the camera is within the location's sightDistance of its
// origin and looks at it within its sightAngle (between the line of sight and the direction to
// the origin); it is lost only past a margin beyond either (a tenth of the distance, at least
// a metre; 5 degrees), so that standing at the edge does not flicker. Locations stay where
// they were authored; the camera walks among them.
#pragma once

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "xr/sight_source.hpp"

namespace engine {
class Camera;
}

namespace xr {

class WalkingCameraSight : public SightSource {
 public:
  void begin(const SightFrame& frame) override;
  Sight look(const ARLocation& location, bool tracked) override;

 private:
  bool has_camera_ = false;
  engine::Vec3 eye_{0.0f};
  engine::Vec3 line_of_sight_ = engine::world_forward;
};

}  // namespace xr
