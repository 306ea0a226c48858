/*
 * Places the object from the camera's pose every frame, after settling once which camera to
 * follow. The main camera is looked up only before the first update, so a camera destroyed later
 * is not replaced and the object keeps its last pose.
 */
#include "app/gallery/plane_follow_skybox.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"

namespace app {

void PlaneFollowSkybox::describe(engine::TypeBuilder<PlaneFollowSkybox>& t) {
  t.setting("mainCamera", &PlaneFollowSkybox::mainCamera)
      .setting("distanceFromCamera", &PlaneFollowSkybox::distanceFromCamera);
}

void PlaneFollowSkybox::on_first_frame() {
  if (!mainCamera.empty()) return;
  mainCamera = engine::Ref<engine::Camera>(engine::Camera::main(scene()));
  if (mainCamera.empty()) {
    faults_.report(fmt::format(
        "PlaneFollowSkybox: `mainCamera` is not set and the scene has no main camera, so \"{}\" "
        "stays where it is.",
        object().path()));
  }
}

void PlaneFollowSkybox::on_update() {
  const engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  const engine::Transform& view = camera->transform();
  const engine::Vec3 eye = view.position();
  transform().set_position(eye + view.forward() * distanceFromCamera);
  // Turned after the move, because the direction to the eye depends on the new position.
  transform().look_at(eye);
}

}  // namespace app
