/*
 * Registers an AR location's fields as named settings, grouped by what finds it: its place on
 * Earth, the walking camera, or a site map.
 */
#include "xr/ar_location.hpp"

#include "engine/core/registry.hpp"

namespace xr {

void ARLocation::describe(engine::TypeBuilder<ARLocation>& t) {
  using engine::Range;
  // Altitude has no range, since ground can lie below the ellipsoid; GeographicSight::offset_to()
  // takes exactly 0 as not given and keeps the location level with the phone's ground.
  t.group("Geographic")
      .setting("latitude", &ARLocation::latitude, Range::closed(-90, 90))
      .setting("longitude", &ARLocation::longitude, Range::closed(-180, 180))
      .setting("altitude", &ARLocation::altitude)
      .setting("heading", &ARLocation::heading, Range::closed(0, 360))
      .setting("radius", &ARLocation::radius, Range::above(0))
      .setting("requiredAccuracy", &ARLocation::requiredAccuracy, Range::above(0))
      .group("Walking camera")
      .setting("sightDistance", &ARLocation::sightDistance, Range::above(0))
      .setting("sightAngle", &ARLocation::sightAngle, Range::closed(0, 180))
      .group("Visual")
      .setting("siteMap", &ARLocation::siteMap);
}

}  // namespace xr
