// Camera helpers of the XR layer: the horizontal field-of-view value that the AR overlay
// derives its arrow thresholds from.
//
// The value is atan(tan(v / 2) * aspect) in degrees, for a vertical field of view v and an
// aspect ratio of width over height; note that this is the angle from the view's centre to
// its side edge, half of the full horizontal angle. Callers rely on this exact value, so it
// is kept as it is.
#pragma once

namespace engine {
class Camera;
}

namespace xr {

/// atan(tan(vertical_degrees / 2) * aspect), in degrees, in [0, 90]. Inputs outside the
/// formula's domain are clamped, never refused: a NaN counts as 0, an angle to [0, 180] and
/// an aspect to [0, the largest float].
float horizontal_field_of_view(float vertical_degrees, float aspect);

/// The same for a camera: its vertical field of view and its aspect ratio.
float horizontal_field_of_view(const engine::Camera& camera);

}  // namespace xr
