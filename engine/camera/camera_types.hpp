// The camera component types: Camera and LookAtConstraint.
#pragma once

namespace engine {

/// Registers them in Registry::shared() under the names scene files use; safe to call
/// again.
void register_camera_types();

}  // namespace engine
