// Cameras: the view through which a scene is seen, and where world points land on the screen.
//
// A camera looks along its object's forward axis (+z), with its right axis (+x) to the right of
// the screen and its up axis (+y) to the top; its object's scale plays no part. The screen is
// the world's screen size: pixels with x to the right, y upward and the origin at the bottom
// left. Orthographic size and field of view only ever hold usable numbers: setters refuse the
// rest with a logged error and keep the value they had.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

class Scene;

class Camera : public Component {
 public:
  static constexpr float default_orthographic_size = 5.0f;
  static constexpr float default_vertical_field_of_view = 60.0f;

  static void describe(TypeBuilder<Camera>& t);

  /// The first enabled camera marked main on an object active in the hierarchy, in scene
  /// order, or null when there is none.
  [[nodiscard]] static Camera* main(const Scene& scene);

  /// True: parallel projection by orthographic size; false: perspective by field of view.
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool orthographic) { orthographic_ = orthographic; }

  /// Half the vertical extent of an orthographic view, in world units; always finite and > 0.
  float orthographic_size() const { return orthographic_size_; }
  /// Refuses (logged, value kept) a size that is not finite or not above 0.
  bool set_orthographic_size(float size);

  /// Full vertical angle of a perspective view, in degrees; always finite, in (0, 180).
  float vertical_field_of_view() const { return vertical_field_of_view_; }
  /// Refuses (logged, value kept) an angle that is not finite or not inside (0, 180).
  bool set_vertical_field_of_view(float degrees);

  /// Whether Camera::main may pick this camera.
  bool is_main() const { return is_main_; }
  void set_main(bool is_main) { is_main_ = is_main; }

  /// Screen width over height, from the world's screen size.
  float aspect() const;

  /// Where `world_point` lands: (x, y) in screen pixels and, as z, its depth along the
  /// camera's forward axis (negative behind the camera, where a perspective position is
  /// mirrored and means nothing). A non-finite point, or one with no finite position (on the
  /// plane of a perspective camera, say), is refused with a logged error and gives (0, 0, 0).
  Vec3 world_to_screen(Vec3 world_point) const;

 protected:
  /// Authored values that a setter would refuse are logged and replaced by the defaults.
  void on_create() override;

 private:
  bool orthographic_ = false;
  float orthographic_size_ = default_orthographic_size;
  float vertical_field_of_view_ = default_vertical_field_of_view;
  bool is_main_ = true;
};

}  // namespace engine
