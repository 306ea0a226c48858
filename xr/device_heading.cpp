#include "xr/device_heading.hpp"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "xr/angles.hpp"

namespace xr {

namespace {

using Mat3 = glm::dmat3;
using Vec3d = glm::dvec3;

// Rotations by an angle in degrees about x, y and z; glm's matrices take columns.
Mat3 about_x(double degrees) {
  const double s = std::sin(degrees * degrees_to_radians);
  const double c = std::cos(degrees * degrees_to_radians);
  return Mat3(1, 0, 0, 0, c, s, 0, -s, c);
}
Mat3 about_y(double degrees) {
  const double s = std::sin(degrees * degrees_to_radians);
  const double c = std::cos(degrees * degrees_to_radians);
  return Mat3(c, 0, -s, 0, 1, 0, s, 0, c);
}
Mat3 about_z(double degrees) {
  const double s = std::sin(degrees * degrees_to_radians);
  const double c = std::cos(degrees * degrees_to_radians);
  return Mat3(c, s, 0, -s, c, 0, 0, 0, 1);
}

// East-north-up to the AR view's x east, y up, z north.
engine::Vec3 to_view(const Vec3d& enu) {
  return {static_cast<float>(enu.x), static_cast<float>(enu.z), static_cast<float>(enu.y)};
}

}  // namespace

std::optional<engine::Quat> back_camera_rotation(double alpha, double beta, double gamma,
                                                 double screen_angle) {
  if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(gamma) ||
      !std::isfinite(screen_angle))
    return std::nullopt;
  // The phone's axes in east-north-up.
  const Mat3 phone = about_z(alpha) * about_x(beta) * about_y(gamma);
  const Vec3d x = phone[0];
  const Vec3d y = phone[1];
  const Vec3d z = phone[2];
  // The screen's content turned back by the screen's angle: its right and its top.
  const double s = std::sin(screen_angle * degrees_to_radians);
  const double c = std::cos(screen_angle * degrees_to_radians);
  const Vec3d right = c * x - s * y;
  const Vec3d top = s * x + c * y;
  // Mapping east-north-up to x, y, z mirrors, as does looking out of the back: the two make a
  // proper rotation.
  const glm::mat3 view(to_view(right), to_view(top), to_view(-z));
  return glm::normalize(glm::quat_cast(view));
}

double view_heading(const engine::Quat& rotation) {
  const engine::Vec3 forward = rotation * engine::world_forward;
  const engine::Vec3 up = rotation * engine::world_up;
  // Level, the line of sight alone; looking down, the top edge counts by the sine of the angle
  // below the horizon (and the bottom edge looking up), so that straight down the top edge is
  // all there is.
  const double east = double{forward.x} - double{forward.y} * double{up.x};
  const double north = double{forward.z} - double{forward.y} * double{up.z};
  if (std::hypot(east, north) < 1e-9) return 0.0;
  return wrap_360(std::atan2(east, north) / degrees_to_radians);
}

engine::Quat with_view_heading(const engine::Quat& rotation, double heading) {
  const double turn = wrap_180(heading - view_heading(rotation));
  return glm::normalize(
      glm::angleAxis(static_cast<float>(turn * degrees_to_radians), engine::world_up) * rotation);
}

std::optional<double> back_camera_heading(double alpha, double beta, double gamma,
                                          double screen_angle) {
  const auto rotation = back_camera_rotation(alpha, beta, gamma, screen_angle);
  if (!rotation) return std::nullopt;
  return view_heading(*rotation);
}

std::optional<double> compass_camera_heading(double compass_heading, double beta, double gamma,
                                             double screen_angle) {
  if (!std::isfinite(compass_heading)) return std::nullopt;
  return back_camera_heading(wrap_360(360.0 - compass_heading), beta, gamma, screen_angle);
}

}  // namespace xr
