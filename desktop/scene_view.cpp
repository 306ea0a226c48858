/*
 * Hands the caller a new RendererView, owned through the SceneView interface.
 */
#include "desktop/scene_view.hpp"

#include "desktop/renderer_view.hpp"

namespace desktop {

std::unique_ptr<SceneView> make_scene_view() {
  return std::make_unique<RendererView>();
}

}  // namespace desktop
