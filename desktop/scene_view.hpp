// How the window draws the app's screen. The window knows only this interface; which view it
// gets is decided in make_scene_view() alone (the renderer), so another drawing of the app takes
// its place by changing that one function.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace desktop {

class SceneView {
 public:
  virtual ~SceneView() = default;
  /// Draws the world's current scene over `width` x `height` pixels at (`x`, `y`) of the bound
  /// framebuffer (from its bottom left), showing the world's whole screen. Reads the world and
  /// never changes it. `between`, if any, draws after the 3D view and under the app's UI.
  virtual void draw(const engine::World& world, int width, int height, int x = 0, int y = 0,
                    const std::function<void()>& between = {}) = 0;
  /// Why the view cannot draw (its shaders did not build, say), or empty.
  virtual std::string problem() const { return {}; }
};

/// The view the window uses; needs a current GLES 3 context.
std::unique_ptr<SceneView> make_scene_view();

}  // namespace desktop
