// Vector and rotation types of the engine, and the checks that keep non-finite numbers out.
// Axes: x right, y up, z forward; angles in degrees.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 world_up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 world_right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 world_forward{0.0f, 0.0f, 1.0f};

/// The identity rotation (GLM's constructor takes w first).
inline Quat identity_rotation() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

inline bool is_finite(float v) {
  return std::isfinite(v);
}
inline bool is_finite(const Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool is_finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool is_finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine
