// Touch gestures of the gallery camera: one finger orbits the active sculpture or pans, two
// fingers pan when they move the same way and zoom the orthographic size otherwise, and a
// switch points the camera's look-at constraint at one of its sources.
//
// With sculpture bounds set, an orthographic camera keeps the sculpture inside the screen's
// free area (the part no buttons cover): a pinch comes no closer than the box fits there, and a
// pan or orbit that would push the box out of it is held back at its edge.
//
// The gallery manager writes the active sculpture into `sculpt` of the live component in
// `instance`. Nothing here logs during gestures; only authoring faults (no camera on the
// object, no look-at constraint, a source number out of range) are reported.
#pragma once

#include "app/common/authoring_faults.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/component.hpp"
#include "engine/core/input.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/scene_object.hpp"

namespace app {

class CameraControl : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<CameraControl>& t);

  /// The live component (single-instance rule).
  static inline app::InstanceSlot<CameraControl> instance;

  float zoomSpeed = 0.5f;          // orthographic size per pixel of change in finger distance
  float moveSpeed = 0.1f;          // world units per pixel of finger movement when panning
  float minZoom = 5.0f;            // lowest orthographic size a pinch can set
  float maxZoom = 50.0f;           // highest orthographic size a pinch can set
  float rotationSpeed = 0.2f;      // degrees of orbit per pixel of finger movement
  float orthographicsize = 25.0f;  // applied once, on the first update, unclamped
  bool isOrbiting = false;         // one-finger drags orbit (true) or pan (false)
  engine::Ref<engine::SceneObject> sculpt;  // orbit pivot
  // The screen's free area, as fractions of its width and height from the bottom left.
  engine::Vec2 freeAreaMin{0.0f, 0.0f};
  engine::Vec2 freeAreaMax{1.0f, 1.0f};
  // The box the sculpture takes, in world units about the pivot; an empty box keeps nothing.
  engine::Vec3 sculptBoundsMin{0.0f};
  engine::Vec3 sculptBoundsMax{0.0f};

  /// Bound to the gallery's controls: the orbit pivot becomes `newSculpt`.
  void SetSculpt(engine::Ref<engine::SceneObject> newSculpt);
  /// Bound to the gallery's controls: one-finger drags orbit when `enabled`, pan otherwise.
  void ToggleOrbitMode(bool enabled);
  /// Bound to the gallery's controls: source `TransformIndex` of the look-at constraint gets
  /// weight 1 and every other source 0. An index out of range, or no constraint, is logged and
  /// changes no weight.
  void setLookAtConstraint(int TransformIndex);

  // Run-time state, for the simulator and tests.
  engine::Camera* camera() const { return cameraComponent.get(); }
  int pan_finger_id() const { return panFingerId; }
  bool first_update_pending() const { return firstupdate; }

 protected:
  /// The component came to life: it claims `instance` or, as a newcomer, destroys itself.
  void on_create() override;
  /// Before the first update: takes the camera on the same object.
  void on_first_frame() override;
  /// Every frame: the first one sets the size; then this frame's touches move the camera.
  void on_update() override;

 private:
  void handle_one_touch(const engine::Touch& touch);
  void handle_two_touches(const engine::Touch& touch0, const engine::Touch& touch1);

  void PanCamera(engine::Vec2 panDelta);
  void OrbitCamera(const engine::Touch& touch);
  void ZoomCamera(const engine::Touch& touch1, const engine::Touch& touch2);
  /// The sculpture box's corners on screen, in pixels: false without a box, pivot or
  /// orthographic camera.
  bool sculpt_on_screen(engine::Vec2& low, engine::Vec2& high) const;
  /// The smallest orthographic size at which the sculpture box fits the free area (0: any).
  float fitting_size() const;
  /// Moves the camera so that the sculpture box lies inside the free area (centred in it
  /// along an axis where it is the larger).
  void KeepSculptInFreeArea();
  static bool AreTouchesMovingInSameDirection(const engine::Touch& touch1,
                                              const engine::Touch& touch2);

  engine::Ref<engine::Camera> cameraComponent;
  int panFingerId = 0;
  bool firstupdate = true;
  app::AuthoringFaults faults_{*this};
};

}  // namespace app
