// The phone's back camera from the phone's absolute orientation, as a browser reports it:
// alpha, beta and gamma in degrees, the intrinsic turns about z, x' and y'' that take an
// east-north-up frame to the phone's (x to the right of the screen, y to its top edge, z out of
// the screen). The back camera looks along -z. The screen's orientation angle (the browser's
// screen.orientation.angle: 90 when the phone is turned a quarter counter-clockwise into
// landscape) says which edge is the top of what the screen shows.
//
// In the AR view's frame x is east, y up and z north, and a camera looks along its +z with +y
// up the screen: so a camera turned by its compass heading about the vertical points where the
// phone points, and the content that the geographic localiser anchors by the same heading
// stays where it is in the world while the phone turns.
#pragma once

#include <optional>

#include "engine/core/math.hpp"

namespace xr {

/// The back camera's rotation in the AR view's frame, with the top of what the screen shows as
/// the camera's up. None when an angle is not finite.
std::optional<engine::Quat> back_camera_rotation(double alpha, double beta, double gamma,
                                                 double screen_angle = 0.0);

/// The compass heading of a view, in [0, 360) clockwise from +z (north) seen from above: where
/// it looks, horizontally. As the view nears straight down (or up), where its line of sight has
/// no heading, the heading of its top edge (or bottom edge) takes over, blended in by how far
/// it looks down (or up), so the heading never jumps as the phone is laid flat.
double view_heading(const engine::Quat& rotation);

/// The rotation turned about the vertical so that its view_heading() is `heading`: its tilt and
/// roll kept, its heading given.
engine::Quat with_view_heading(const engine::Quat& rotation, double heading);

/// view_heading() of back_camera_rotation(). None when an angle is not finite.
std::optional<double> back_camera_heading(double alpha, double beta, double gamma,
                                          double screen_angle = 0.0);

/// The back camera's heading from a compass heading given apart from the orientation (one
/// browser gives it as webkitCompassHeading: where the phone's top edge points, whatever the
/// screen shows, as 360 - alpha would be with an alpha from north), corrected for the tilt and
/// the screen's angle as back_camera_heading() is. None when a reading is not finite.
std::optional<double> compass_camera_heading(double compass_heading, double beta, double gamma,
                                             double screen_angle = 0.0);

}  // namespace xr
