/*
 * Measures the distance and angle from the phone to a location's origin and compares both with the
 * location's limits, widened if it was already seen.
 */
#include "desktop/walking_sight.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "xr/ar_location.hpp"

namespace desktop {

namespace {

constexpr float distance_margin_share = 0.1f;
constexpr float distance_margin_least = 1.0f;
constexpr float angle_margin = 5.0f;

}  // namespace

float sight_distance(const engine::Transform& phone, const xr::ARLocation& location) {
  return glm::length(location.object().transform().position() - phone.position());
}

float sight_angle(const engine::Transform& phone, const xr::ARLocation& location) {
  const engine::Vec3 to_origin = location.object().transform().position() - phone.position();
  const float length = glm::length(to_origin);
  // Too short a vector has no usable direction; the negated test also catches NaN.
  if (!(length > 1e-6f)) return 0.0f;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float c = std::clamp(glm::dot(phone.forward(), to_origin / length), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

bool in_sight(const engine::Transform& phone, const xr::ARLocation& location, bool seen) {
  float distance = location.sightDistance;
  float angle = location.sightAngle;
  if (seen) {
    // The one-metre minimum rules up to 10 m: a limit of 5 becomes 6, and 20 becomes 22.
    distance += std::max(distance_margin_least, distance_margin_share * distance);
    angle += angle_margin;
  }
  return sight_distance(phone, location) <= distance && sight_angle(phone, location) <= angle;
}

}  // namespace desktop
