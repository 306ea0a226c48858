// When the walking phone finds an AR location: within the location's sightDistance of its
// origin, looking at the origin within its sightAngle (between the line of sight and the
// direction to the origin). A location the phone already sees is lost only past a margin
// beyond either (a tenth of the distance, at least a metre; 5 degrees), so that standing at the
// edge does not make it flicker.
#pragma once

#include "engine/core/math.hpp"

namespace engine {
class Transform;
}
namespace xr {
class ARLocation;
}

namespace desktop {

/// Degrees between the phone's line of sight and the direction to the location's origin; 0
/// when the phone stands on it.
float sight_angle(const engine::Transform& phone, const xr::ARLocation& location);
/// Metres from the phone to the location's origin.
float sight_distance(const engine::Transform& phone, const xr::ARLocation& location);

/// `seen`: the phone saw it until now, so the margins apply.
bool in_sight(const engine::Transform& phone, const xr::ARLocation& location, bool seen);

}  // namespace desktop
