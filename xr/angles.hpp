// Compass angles in degrees: headings wrap at 360, differences between them at +-180, so that a
// turn from 359 to 1 is 2 degrees, never -358.
#pragma once

#include <cmath>

namespace xr {

/// The same angle in [0, 360).
inline double wrap_360(double degrees) {
  const double w = std::fmod(degrees, 360.0);
  return w < 0.0 ? w + 360.0 : (w >= 360.0 ? 0.0 : w);
}

/// The same angle in [-180, 180): the shortest turn that it stands for.
inline double wrap_180(double degrees) {
  return wrap_360(degrees + 180.0) - 180.0;
}

inline constexpr double degrees_to_radians = 3.14159265358979323846 / 180.0;

}  // namespace xr
