/*
 * Each pose here acts as a rotation followed by a shift, and the functions chain such poses to
 * carry a session's frame into the site's. Viewer poses must have gone through from_webxr first,
 * as the rest work in the AR view's axes. A localiser's fix gives the full transform by
 * composition, while the coarse one solves for a turn and then a shift.
 */
#include "xr/session_alignment.hpp"

#include <cmath>

#include "xr/angles.hpp"
#include "xr/device_heading.hpp"

namespace xr {

Pose from_webxr(const engine::Vec3& position, const engine::Quat& orientation) {
  Pose p;
  p.position = {position.x, position.y, -position.z};
  // Turning z over takes a rotation about (x, y, z) by an angle to one about (-x, -y, z) by it.
  const engine::Quat q{orientation.w, -orientation.x, -orientation.y, orientation.z};
  const float length = glm::length(q);
  if (std::isfinite(length) && length > 1e-6f) p.rotation = q / length;
  return p;
}

Pose compose(const Pose& outer, const Pose& inner) {
  return {outer.position + outer.rotation * inner.position,
          glm::normalize(outer.rotation * inner.rotation)};
}

Pose inverse(const Pose& pose) {
  const engine::Quat back = glm::inverse(pose.rotation);
  return {back * -pose.position, back};
}

Pose session_to_site_from(const Pose& camera_in_site, const Pose& viewer_in_session) {
  // The inverse takes the viewer back to the session's origin, so the result applied to the viewer
  // gives exactly camera_in_site.
  return compose(camera_in_site, inverse(viewer_in_session));
}

Pose coarse_session_to_site(const Pose& viewer_in_session, const engine::Vec3& site_position,
                            double heading) {
  const double turn = wrap_180(heading - view_heading(viewer_in_session.rotation));
  Pose s;
  s.rotation = glm::angleAxis(static_cast<float>(turn * degrees_to_radians), engine::world_up);
  // Solved from rotation * viewer + position = site_position, so the rotation must be set first.
  s.position = site_position - s.rotation * viewer_in_session.position;
  return s;
}

}  // namespace xr
