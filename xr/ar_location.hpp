// An AR location: the tracking service's anchor component, one per pre-mapped real-world
// location. The sculptures of a location are authored under its scene object, which the
// service shows when it finds the location and hides when tracking stops.
//
// Its settings tell the sight sources where it is. On the phone, the geographic localiser
// finds it from its place on Earth; in the desktop window, the walking camera finds it when
// near enough and looking at it. Angles and distances are in degrees and metres. Coordinates
// are floats: rounding moves a place by at most about a metre (near the 180th meridian at
// the equator; 0.2 m at 48 degrees north, 2 east), well within what a phone can tell.
#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace xr {

class ARLocation : public engine::Component {
 public:
  float latitude = 0.0f;   // degrees north of the location's origin
  float longitude = 0.0f;  // degrees east
  /// Of the ground at its origin, in metres above the WGS 84 ellipsoid, as phones report
  /// heights (not above sea level, which differs by tens of metres in places).
  float altitude = 0.0f;
  float heading = 0.0f;            // compass heading of its forward (+z) axis
  float radius = 25.0f;            // found while the phone is within this distance
  float requiredAccuracy = 20.0f;  // the coarsest position fix it is found with

  float sightDistance = 12.0f;  // the walking camera finds it within this distance...
  float sightAngle = 30.0f;     // ...looking at most this far off its origin

  /// The site map the visual sight source localises it against, a file in the content folder;
  /// empty: it is not found by sight. Content under it is then in the map's coordinates.
  std::string siteMap;

  static void describe(engine::TypeBuilder<ARLocation>& t);
};

}  // namespace xr
