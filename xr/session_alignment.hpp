// A WebXR session's frame set in the site's. The session tracks the phone in six degrees of
// freedom in a reference space of its own (right-handed, y up, looking along -z); the AR view's
// frame is the site's (x east, y up, z north, a camera looking along +z). A session-to-site
// transform places the one in the other: the AR camera stands at session_to_site * viewer.
//
// Two sources give it: a localiser that found the camera's pose in the site's frame for a
// frame whose viewer pose is known (session_to_site_from), and, coarsely, the geographic
// localiser's place for the phone and compass heading (coarse_session_to_site): turned about
// the vertical only, so the session's gravity stays the site's.
#pragma once

#include "xr/sight_source.hpp"

namespace xr {

/// A pose as WebXR gives it (position, and orientation as a quaternion x, y, z, w, in the
/// session's right-handed axes, the viewer looking along -z), in the AR view's axes: z is turned
/// over, so that the viewer looks along +z. A quaternion that is not finite or of no length
/// gives the identity rotation.
Pose from_webxr(const engine::Vec3& position, const engine::Quat& orientation);

/// `outer` after `inner`: a point of `inner`'s frame taken to `outer`'s target.
Pose compose(const Pose& outer, const Pose& inner);
Pose inverse(const Pose& pose);

/// The transform that puts a viewer at `viewer_in_session` where a localiser found the camera,
/// `camera_in_site`, both for the same frame.
Pose session_to_site_from(const Pose& camera_in_site, const Pose& viewer_in_session);

/// The coarse transform: the viewer stands at `site_position` and its view_heading() is
/// `heading` (degrees clockwise from north); only turned about the vertical.
Pose coarse_session_to_site(const Pose& viewer_in_session, const engine::Vec3& site_position,
                            double heading);

}  // namespace xr
