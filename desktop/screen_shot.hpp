// Shots: the app's screen drawn by the window's view at the screen's own size (not the
// window's), into a framebuffer of its own, and written as a PNG, top row first, as the
// simulator's pictures are. What the window draws over the screen (fingers, notes, the
// inspector) is not in it.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace desktop {

class SceneView;

/// Draws the world's scene with `view` at the world's screen size and writes it to `file`;
/// false with the reason in `why` when it cannot. Needs a current GLES 3 context; leaves the
/// window's framebuffer bound.
bool write_shot(SceneView& view, const engine::World& world, const std::string& file,
                std::string& why);

}  // namespace desktop
