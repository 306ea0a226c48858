// The pose of a scene object: local position, rotation and scale under its parent, and the
// world pose they make. Every setter refuses non-finite input with a logged error and leaves
// the pose as it was, so a NaN never spreads through a hierarchy.
//
// World poses are kept, not recomputed on every read: a change of a local pose (or of the
// parent) marks the transform and everything under it stale, and the scene remembers the
// topmost transforms so marked. A read brings a stale pose up to date on the spot; the scene's
// world-pose pass (Scene::update_world_poses) does so for everything marked since the last
// pass, top down, at a cost in proportion to what moved. A setter given the pose already
// there marks nothing. Cached poses are computed exactly as they would be on the spot.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"

namespace engine {

class SceneObject;
class Scene;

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
    if (same_bits(p, local_position_)) return true;
    local_position_ = p;
    moved();
    return true;
  }
  /// Normalised in double, so that large but finite parts keep their direction.
  bool set_local_rotation(Quat q);
  bool set_local_scale(Vec3 s) {
    if (!is_finite(s)) return refuse("scale");
    if (same_bits(s, local_scale_)) return true;
    local_scale_ = s;
    moved();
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

  /// Local-to-world matrix; brought up to date first if stale.
  const glm::mat4& world_matrix() const {
    if (!(state_ & matrix_current)) refresh_matrix();
    return world_matrix_;
  }

  /// True while the transform waits for the scene's world-pose pass.
  bool awaits_world_pose_pass() const { return state_ & awaiting_pass; }

 private:
  friend class Scene;
  friend class SceneObject;

  // Bits of state_.
  static constexpr std::uint8_t matrix_current = 1;
  static constexpr std::uint8_t rotation_current = 2;
  static constexpr std::uint8_t awaiting_pass = 4;

  template <class V>
  static bool same_bits(const V& a, const V& b) {
    static_assert(sizeof(V) % sizeof(std::uint32_t) == 0);
    const auto* x = reinterpret_cast<const std::uint32_t*>(&a);
    const auto* y = reinterpret_cast<const std::uint32_t*>(&b);
    for (std::size_t i = 0; i < sizeof(V) / sizeof(std::uint32_t); ++i)
      if (x[i] != y[i]) return false;
    return true;
  }

  bool refuse(const char* what) const;
  /// The local pose changed: this and everything under it is stale.
  void moved() {
    // Stale and awaiting the pass already: so is everything below (see mark_stale).
    if (state_ == awaiting_pass) return;
    mark_stale(false);
  }
  /// Marks this subtree stale; the top joins the scene's list when it was not waiting yet,
  /// or always with `new_place` (created, cloned or given a new parent).
  void mark_stale(bool new_place);
  void mark_subtree_stale();
  void force_subtree_stale();
  void refresh_matrix() const;
  /// The pass: this transform and everything under it, from a current parent.
  void refresh_subtree();

  SceneObject& owner_;
  Vec3 local_position_{0.0f};
  Quat local_rotation_ = identity_rotation();
  Vec3 local_scale_{1.0f};
  mutable std::uint8_t state_ = 0;
  mutable Quat world_rotation_ = identity_rotation();
  mutable glm::mat4 world_matrix_{1.0f};
};

}  // namespace engine
