// How the window draws the app's screen. The window knows only this interface; which view it
// gets is decided in make_scene_view() alone, so a real renderer takes the placeholder's place
// by changing that one function.
#pragma once

#include <memory>

namespace engine {
class World;
}

namespace desktop {

class SceneView {
 public:
  virtual ~SceneView() = default;
  /// Draws the world's current scene into the current viewport, `width` x `height` window
  /// pixels showing the world's whole screen. Reads the world and never changes it (nor
  /// writes to its log).
  virtual void draw(const engine::World& world, int width, int height) = 0;
};

/// The view the window uses; needs a current GLES 3 context.
std::unique_ptr<SceneView> make_scene_view();

}  // namespace desktop
