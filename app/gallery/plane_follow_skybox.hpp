// A backdrop that follows the camera: each frame the object stands `distanceFromCamera` in
// front of the camera, along its forward axis, with its own forward axis turned toward it.
#pragma once

#include "app/common/authoring_faults.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class PlaneFollowSkybox : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<PlaneFollowSkybox>& t);

  engine::Ref<engine::Camera> mainCamera;  // the main camera when left unset
  float distanceFromCamera = 10.0f;        // world units along the camera's forward axis

 protected:
  /// Before the first update: falls back on the main camera when none is set.
  void on_first_frame() override;
  /// Every frame while a camera is set: places the object and turns it toward the camera.
  void on_update() override;

 private:
  app::AuthoringFaults faults_{*this};
};

}  // namespace app
