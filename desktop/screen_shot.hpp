// Shots, as the simulator's pictures are made: the app's screen drawn by the window's view at
// the screen's own size (not the window's) into a multisampled framebuffer of its own, read
// back and written as a PNG by the renderer's encoder. What the window draws over the screen
// (fingers, notes, the walking guide, the inspector) is not in it.
#pragma once

#include <string>

#include "engine/core/result.hpp"

namespace engine {
class World;
}

namespace desktop {

class SceneView;

/// Draws the world's scene with `view` and writes it to `file`, or says why it cannot. Needs a
/// current GLES 3 context; binds the window's framebuffer again after.
engine::Result<void> write_shot(SceneView& view, const engine::World& world,
                                const std::string& file);

}  // namespace desktop
