/*
 * Decides sight by comparing each location's distance and angle with the main camera's pose.
 * begin() takes that pose once per update and look() reuses it, so begin() has to come first.
 * Without a main camera nothing is in sight, and tracked locations are lost.
 */
#include "xr/walking_camera_sight.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "xr/angles.hpp"
#include "xr/ar_location.hpp"

namespace xr {

namespace {

constexpr float distance_margin_share = 0.1f;
constexpr float distance_margin_least = 1.0f;
constexpr float angle_margin = 5.0f;

// The angle in degrees between two directions; 0 when either is too short to have one.
double angle_between(engine::Vec3 a, engine::Vec3 b) {
  const double la = glm::length(a);
  const double lb = glm::length(b);
  // Written as a negated test so that NaN lengths also give 0. A camera standing on the origin
  // therefore passes the angle test whichever way it faces.
  if (!(la > 1e-6) || !(lb > 1e-6)) return 0.0;
  const double c = std::clamp(static_cast<double>(glm::dot(a, b)) / (la * lb), -1.0, 1.0);
  return std::acos(c) / degrees_to_radians;
}

}  // namespace

void WalkingCameraSight::begin(const SightFrame& frame) {
  const engine::Camera* camera = engine::Camera::main(frame.scene);
  has_camera_ = camera != nullptr;
  if (!camera) return;
  eye_ = camera->object().transform().position();
  line_of_sight_ = camera->object().transform().forward();
}

Sight WalkingCameraSight::look(const ARLocation& location, bool tracked) {
  Sight s;
  if (!has_camera_) return s;
  const engine::Vec3 to_origin = location.object().transform().position() - eye_;
  float distance = location.sightDistance;
  float angle = location.sightAngle;
  if (tracked) {
    // A sightDistance of 5 is held out to 6, and one of 30 out to 33.
    distance += std::max(distance_margin_least, distance_margin_share * distance);
    angle += angle_margin;
  }
  s.in_sight =
      glm::length(to_origin) <= distance && angle_between(line_of_sight_, to_origin) <= angle;
  return s;
}

}  // namespace xr
