/*
 * Adds the gallery's component types to the registry that the whole program shares.
 */
#include "app/gallery/gallery_types.hpp"

#include "app/gallery/camera_control.hpp"
#include "app/gallery/explode_children.hpp"
#include "app/gallery/plane_follow_skybox.hpp"
#include "app/gallery/sculpt_gallerie_animator.hpp"
#include "app/gallery/sculpt_manager.hpp"
#include "engine/core/registry.hpp"

namespace app {

void register_gallery_types() {
  engine::Registry& registry = engine::Registry::shared();
  // The name is a string of its own, so renaming the class in code leaves the registered name as
  // it was.
  registry.add<CameraControl>("CameraControl");
  registry.add<SculptManager>("SculptManager");
  registry.add<SculptGallerieAnimator>("SculptGallerieAnimator");
  registry.add<ExplodeChildren>("ExplodeChildren");
  registry.add<PlaneFollowSkybox>("PlaneFollowSkybox");
}

}  // namespace app
