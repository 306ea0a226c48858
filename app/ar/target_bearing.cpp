#include "app/ar/target_bearing.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"

namespace app {

namespace {

constexpr double shortest_squared_product = 1e-15;
constexpr float degrees_per_radian = 57.29578f;
// Squared horizontal length of a unit line of sight within about 1e-4 degrees of vertical.
constexpr float shortest_horizontal_sight = 1e-12f;

}  // namespace

float signed_horizontal_angle(engine::Vec2 u, engine::Vec2 w) {
  // Doubles: the squared lengths of far-apart positions would overflow a float.
  const double ux = u.x, uz = u.y, wx = w.x, wz = w.y;
  const double squared = (ux * ux + uz * uz) * (wx * wx + wz * wz);
  if (!(squared >= shortest_squared_product) || !std::isfinite(squared)) return 0.0f;
  const double cosine = std::clamp((ux * wx + uz * wz) / std::sqrt(squared), -1.0, 1.0);
  const auto angle = static_cast<float>(std::acos(cosine)) * degrees_per_radian;
  // With x right and z forward, a direction to the right of u turns clockwise from above.
  const double cross = uz * wx - ux * wz;
  return cross < 0.0 ? -angle : angle;
}

float target_bearing(const engine::Transform& camera, engine::Vec3 target) {
  const engine::Vec3 forward = camera.forward();
  // A line of sight that is vertical up to rounding has no horizontal direction; its
  // rounding noise must not pick a side.
  if (forward.x * forward.x + forward.z * forward.z < shortest_horizontal_sight) return 0.0f;
  const engine::Vec3 to_target = target - camera.position();
  return signed_horizontal_angle({forward.x, forward.z}, {to_target.x, to_target.z});
}

}  // namespace app
