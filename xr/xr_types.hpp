// The XR component types: ARLocation, LocationTrackingService and WalkingCamera.
#pragma once

namespace xr {

/// Registers them in engine::Registry::shared() under the names scene files use; safe to call
/// again.
void register_xr_types();

}  // namespace xr
