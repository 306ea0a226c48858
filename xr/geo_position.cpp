#include "xr/geo_position.hpp"

#include <cmath>

#include "xr/angles.hpp"

namespace xr {

namespace {

constexpr double semi_major_axis = 6378137.0;              // metres, WGS 84
constexpr double eccentricity_squared = 6.69437999014e-3;  // WGS 84

// Metres per radian of latitude (meridian) and of longitude (along the parallel).
struct Radii {
  double meridian;
  double parallel;
};

Radii radii_at(double latitude_degrees) {
  const double phi = latitude_degrees * degrees_to_radians;
  const double s = std::sin(phi);
  const double w = std::sqrt(1.0 - eccentricity_squared * s * s);
  const double prime_vertical = semi_major_axis / w;
  return {semi_major_axis * (1.0 - eccentricity_squared) / (w * w * w),
          prime_vertical * std::cos(phi)};
}

}  // namespace

bool is_valid(const GeoPosition& p) {
  return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.altitude) &&
         std::abs(p.latitude) <= 90.0 && std::abs(p.longitude) <= 180.0;
}

LocalOffset offset_between(const GeoPosition& from, const GeoPosition& to) {
  const Radii r = radii_at(0.5 * (from.latitude + to.latitude));
  return {wrap_180(to.longitude - from.longitude) * degrees_to_radians * r.parallel,
          (to.latitude - from.latitude) * degrees_to_radians * r.meridian,
          to.altitude - from.altitude};
}

GeoPosition moved_by(const GeoPosition& from, const LocalOffset& offset) {
  // The radii at the middle latitude depend on the answer; two rounds settle it.
  GeoPosition to = from;
  for (int round = 0; round < 2; ++round) {
    const Radii r = radii_at(0.5 * (from.latitude + to.latitude));
    to.latitude = from.latitude + offset.north / r.meridian / degrees_to_radians;
    // At a pole every way is south: there is no east to move along.
    if (r.parallel > 1e-6)
      to.longitude = from.longitude + offset.east / r.parallel / degrees_to_radians;
  }
  to.longitude = wrap_180(to.longitude);
  to.altitude = from.altitude + offset.up;
  return to;
}

double horizontal_distance(const LocalOffset& offset) {
  return std::hypot(offset.east, offset.north);
}

}  // namespace xr
