/*
 * Turns two geographic positions into one line of text for a visitor. The offset between them
 * gives a distance, which decides between pointing the camera and walking on, and a bearing, which
 * is named by compass point.
 */
#include "xr/site_guidance.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace xr {

std::string compass_point(double heading) {
  static const char* const points[] = {"north", "north-east", "east", "south-east",
                                       "south", "south-west", "west", "north-west"};
  if (!std::isfinite(heading)) return points[0];
  // The inner fmod may be negative, so 360 is added; 22.5 centres each 45-degree sector on its
  // point. For -10: 372.5 wraps to 12.5, index 0, north.
  const double turned = std::fmod(std::fmod(heading, 360.0) + 360.0 + 22.5, 360.0);
  return points[static_cast<int>(turned / 45.0) % 8];
}

std::string site_guidance(const GeoPosition& from, const GeoPosition& site, const std::string& name,
                          double radius) {
  std::string place = name;
  for (char& c : place) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const LocalOffset offset = offset_between(from, site);
  const double distance = horizontal_distance(offset);
  // Written as a negation so that a NaN distance also ends here.
  if (!(distance > radius)) return "Point the camera at the " + place;
  char far[32];
  if (distance >= 1000.0)
    std::snprintf(far, sizeof far, "%.1f km", distance / 1000.0);
  else if (distance >= 50.0)
    std::snprintf(far, sizeof far, "%.0f m", std::round(distance / 10.0) * 10.0);
  else
    std::snprintf(far, sizeof far, "%.0f m", distance);
  // East comes first in atan2, giving degrees clockwise from north: due east is 90.
  const double heading = std::atan2(offset.east, offset.north) * 180.0 / 3.14159265358979323846;
  return "The " + place + " is " + far + " " + compass_point(heading);
}

}  // namespace xr
