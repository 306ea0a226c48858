#include "xr/camera_utility.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/camera/camera.hpp"

namespace xr {

namespace {

double clamp_or_zero(float v, double high) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(static_cast<double>(v), 0.0, high);
}

}  // namespace

float horizontal_field_of_view(float vertical_degrees, float aspect) {
  const double v = clamp_or_zero(vertical_degrees, 180.0);
  const double r = clamp_or_zero(aspect, std::numeric_limits<float>::max());
  // A right angle has no tangent; its limit is a quarter turn at any positive aspect.
  if (v >= 180.0) return r > 0.0 ? 90.0f : 0.0f;
  constexpr double to_radians = std::numbers::pi / 180.0;
  const double half_tangent = std::tan(0.5 * v * to_radians);
  return static_cast<float>(std::atan(half_tangent * r) / to_radians);
}

float horizontal_field_of_view(const engine::Camera& camera) {
  return horizontal_field_of_view(camera.vertical_field_of_view(), camera.aspect());
}

}  // namespace xr
