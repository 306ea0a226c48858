// The bearing of a target as the visitor sees it: the signed horizontal angle, in degrees,
// from the camera's line of sight to the direction from the camera to the target. Positive to
// the right of the view, negative to its left, 0 straight ahead or behind, and 0 whenever one
// of the two horizontal directions is too short to have one (a camera looking straight down,
// a target right above or below it).
#pragma once

#include "engine/core/math.hpp"

namespace engine {
class Transform;
}

namespace app {

/// The signed angle in degrees from u to w, two horizontal vectors given as (x, z): positive
/// when w lies clockwise of u seen from above (to the right, with x right and z forward),
/// and 0 when the product of their squared lengths is below 1e-15.
float signed_horizontal_angle(engine::Vec2 u, engine::Vec2 w);

/// The bearing of `target` for a camera with the transform `camera`.
float target_bearing(const engine::Transform& camera, engine::Vec3 target);

}  // namespace app
