// The pose of a scene object: local position, rotation and scale under its parent, and the
// world pose they make. Every setter refuses non-finite input with a logged error and leaves
// the pose as it was, so a NaN never spreads through a hierarchy.
#pragma once

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"

namespace engine {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  /// The parent's transform, or null at the root of the scene.
  Transform* parent() const;

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  // Inline: components nudge these every frame, and the checks are a few compares.
  bool set_local_position(Vec3 p) {
    if (!is_finite(p)) return refuse("position");
    local_position_ = p;
    return true;
  }
  /// Normalised in double, so that large but finite parts keep their direction.
  bool set_local_rotation(Quat q);
  bool set_local_scale(Vec3 s) {
    if (!is_finite(s)) return refuse("scale");
    local_scale_ = s;
    return true;
  }

  Vec3 position() const;
  Quat rotation() const;
  bool set_position(Vec3 p);
  bool set_rotation(Quat q);
  /// Sets the world position and rotation together.
  bool set_pose(Vec3 p, Quat q);

  Vec3 right() const { return rotation() * world_right; }
  Vec3 up() const { return rotation() * world_up; }
  Vec3 forward() const { return rotation() * world_forward; }

  /// A direction in this transform's local axes, in world axes (rotation only).
  Vec3 direction_to_world(Vec3 local_direction) const { return rotation() * local_direction; }

  /// Turns position and orientation together about a world point and world axis, by degrees.
  bool rotate_around(Vec3 point, Vec3 axis, float degrees);

  /// Turns the transform so that its forward axis points at `target`, keeping `up` up.
  /// A target on the transform's own position leaves the rotation as it is.
  bool look_at(Vec3 target, Vec3 up = world_up);

  /// Local-to-world matrix.
  glm::mat4 world_matrix() const;

 private:
  bool refuse(const char* what) const;

  SceneObject& owner_;
  Vec3 local_position_{0.0f};
  Quat local_rotation_ = identity_rotation();
  Vec3 local_scale_{1.0f};
};

}  // namespace engine
