// The placeholder view, until a renderer draws the app: a clear colour, the site seen from the
// phone in on-site scenes (ground, grid, each AR location with the circle within which it can be
// found, its sculptures as boxes that turn with their animations), and every shown UI rect as a
// flat quad with its object's name: buttons blue (grey while their input is off), progress bars
// filled to their value, other rects as thin panels.
#pragma once

#include "desktop/flat_batch.hpp"
#include "desktop/scene_view.hpp"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace desktop {

class PlaceholderView final : public SceneView {
 public:
  void draw(const engine::World& world, int width, int height) override;

 private:
  void draw_site(const engine::World& world);
  void draw_models(const engine::World& world);
  void draw_ui(const engine::SceneObject& object);

  FlatBatch batch_;
};

}  // namespace desktop
