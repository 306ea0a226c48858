// The visual component types: Image, Text, Model, MeshPart, Backdrop, Light and Mask.
#pragma once

namespace engine {

/// Registers them in Registry::shared() under the names scene files use; safe to call again.
void register_visual_types();

}  // namespace engine
