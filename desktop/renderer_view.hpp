// The app drawn by the renderer (render/), as `plinth run --shots` draws its pictures.
#pragma once

#include "desktop/scene_view.hpp"
#include "render/renderer.hpp"

namespace desktop {

class RendererView final : public SceneView {
 public:
  void draw(const engine::World& world, int width, int height, int x = 0, int y = 0,
            const std::function<void()>& between = {}) override {
    renderer_.draw(world, width, height, x, y, between);
  }
  std::string problem() const override { return renderer_.ok() ? "" : renderer_.error(); }

 private:
  render::Renderer renderer_;
};

}  // namespace desktop
