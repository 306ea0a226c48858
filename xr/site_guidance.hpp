// What to tell a visitor who is looking for a location: how far it is and which way from the
// position ("The quay is 2.1 km north-east"), or, within its radius, to point the camera at it.
#pragma once

#include <string>

#include "xr/geo_position.hpp"

namespace xr {

/// One of the eight compass points ("north", "north-east", ...) nearest a heading in degrees.
std::string compass_point(double heading);

/// The line for a visitor at `from` looking for the location `name` at `site`, found within
/// `radius` metres: "Point the camera at the quay" there, else "The quay is 2.1 km
/// north-east" (metres under a kilometre, rounded to tens above fifty).
std::string site_guidance(const GeoPosition& from, const GeoPosition& site, const std::string& name,
                          double radius);

}  // namespace xr
