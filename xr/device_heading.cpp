#include "xr/device_heading.hpp"

#include <cmath>

#include "xr/angles.hpp"

namespace xr {

std::optional<double> back_camera_heading(double alpha, double beta, double gamma) {
  if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(gamma)) return std::nullopt;
  const double sa = std::sin(alpha * degrees_to_radians);
  const double ca = std::cos(alpha * degrees_to_radians);
  const double sb = std::sin(beta * degrees_to_radians);
  const double cb = std::cos(beta * degrees_to_radians);
  const double sg = std::sin(gamma * degrees_to_radians);
  const double cg = std::cos(gamma * degrees_to_radians);
  // The rotation applied to (0, 0, -1), the back camera, and to (0, 1, 0), the top edge.
  double east = -sg * ca - cg * sb * sa;
  double north = -sg * sa + cg * sb * ca;
  if (std::hypot(east, north) < 0.05) {
    east = -cb * sa;
    north = cb * ca;
  }
  return wrap_360(std::atan2(east, north) / degrees_to_radians);
}

}  // namespace xr
