// The compass heading of a phone's back camera from the phone's absolute orientation, as a
// browser reports it: alpha, beta and gamma in degrees, the intrinsic turns about z, x' and y''
// that take an east-north-up frame to the phone's (x to the right of the screen, y to its top
// edge, z out of the screen). The back camera looks along -z.
#pragma once

#include <optional>

namespace xr {

/// The heading, in [0, 360) clockwise from north, of the horizontal direction the back camera
/// looks along; for a phone lying flat (the camera within about 3 degrees of straight down or
/// up, where that direction has no heading), the heading of its top edge instead. None when an
/// angle is not finite.
std::optional<double> back_camera_heading(double alpha, double beta, double gamma);

}  // namespace xr
