// The pose of a scene object: local position, rotation and scale under its parent, and the
// world pose they make. Every setter refuses non-finite input with a logged error and leaves
// the pose as it was, so a NaN never spreads through a hierarchy.
//
// World poses are kept, not recomputed on every read. A change marks stale only what it
// affects: a new local position the world translation of this transform and of everything
// under it; a new rotation or scale also the world axes and rotations below. The scene keeps
// the topmost transforms so marked. A read brings a stale pose up to date on the spot; the
// scene's world-pose pass (Scene::update_world_poses) does so for everything marked since the
// last pass, top down, at a cost in proportion to what moved. A setter given the pose already
// there marks nothing.
//
// Marking a subtree waits: a change marks its own transform and notes what its subtree is to
// hear; the first read of any pose in the scene passes the notes down, and the pass does it on
// its way down, so that a frame that changes poses and reads none walks each subtree once.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class SceneObject;
class Scene;
class Transform;

/// A scene's transforms whose subtrees have still to be marked stale, in the order they changed.
using PendingMarks = std::vector<Transform*>;

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }
  /// The parent's transform, or null at the root of the scene.
  inline Transform* parent() const;  // defined with SceneObject

  Vec3 local_position() const { return local_position_; }
  Quat local_rotation() const { return local_rotation_; }
  Vec3 local_scale() const { return local_scale_; }
  // Inline: components nudge these every frame, and the checks are a few compares.
  bool set_local_position(Vec3 p) {
    if (!is_finite(p)) return refuse("position");
    if (same_bits(p, local_position_)) return true;
    local_position_ = p;
    // Already stale and waiting: so is everything below (see transform.cpp).
    if ((state_ & (translation_current | awaiting_pass)) != awaiting_pass)
      mark_stale(translation_current, translation_current);
    return true;
  }
  /// Kept as given while its length is 1 within unit_tolerance (turning by a unit rotation
  /// drifts by rounding only), else normalised in double, so that large but finite parts keep
  /// their direction.
  bool set_local_rotation(Quat q) {
    if (!near_unit(q) && !unit_rotation(q, q)) return refuse_rotation();
    if (same_bits(q, local_rotation_)) return true;
    local_rotation_ = q;
    axes_changed();
    return true;
  }
  bool set_local_scale(Vec3 s) {
    if (!is_finite(s)) return refuse("scale");
    if (same_bits(s, local_scale_)) return true;
    local_scale_ = s;
    axes_changed();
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
  const glm::mat4& world_matrix() const;

  /// True while the transform waits for the scene's world-pose pass.
  bool awaits_world_pose_pass() const;

 private:
  friend class Scene;
  friend class SceneObject;

  // Bits of state_: what of the kept world pose is current, and whether the pass is due.
  static constexpr std::uint8_t translation_current = 1;
  static constexpr std::uint8_t axes_current = 2;  // the matrix's rotation and scale columns
  static constexpr std::uint8_t rotation_current = 4;
  static constexpr std::uint8_t awaiting_pass = 8;
  static constexpr std::uint8_t matrix_current = translation_current | axes_current;
  static constexpr std::uint8_t all_current = matrix_current | rotation_current;
  // What the subtree below is still to be marked with: translation_current, all_current.
  static constexpr std::uint8_t below_translation = 16;
  static constexpr std::uint8_t below_all = 32;
  static constexpr std::uint8_t below_pending = below_translation | below_all;
  static std::uint8_t pending_of(std::uint8_t below) {
    return below == all_current ? below_all : below_translation;
  }
  static std::uint8_t stale_below(std::uint8_t state) {
    return static_cast<std::uint8_t>((state & below_all ? all_current : 0) |
                                     (state & below_translation ? translation_current : 0));
  }

  // Bit for bit, so that a zero of the other sign still counts as a change.
  static std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
  static bool same_bits(float a, float b) { return bits(a) == bits(b); }
  static bool same_bits(const Vec3& a, const Vec3& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
  }
  static bool same_bits(const Quat& a, const Quat& b) {
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z) && same_bits(a.w, b.w);
  }

  /// How far a rotation's squared length may stray from 1 and be kept as it is: far above the
  /// rounding of a product of unit rotations (a few 1e-7), far below what would show in a pose.
  static constexpr float unit_tolerance = 4e-6f;
  /// False too for a non-finite rotation, or one whose float length overflows.
  static bool near_unit(const Quat& q) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::abs(n - 1.0f) <= unit_tolerance;
  }
  /// The unit quaternion of `q`, worked out in double: a float length of a quaternion with
  /// large but finite parts overflows to infinity and would "normalise" it to all zeros. False
  /// for a quaternion with no direction (zero or non-finite).
  static bool unit_rotation(Quat q, Quat& out);

  bool refuse(const char* what) const;
  bool refuse_rotation() const;
  /// The local rotation or scale changed.
  void axes_changed() {
    if ((state_ & (axes_current | rotation_current | awaiting_pass)) != awaiting_pass)
      mark_stale(axes_current | rotation_current, all_current);
  }
  /// Clears `own` here and `below` in the whole subtree, which then waits for the pass; the
  /// top joins the scene's list when it was not waiting yet.
  void mark_stale(std::uint8_t own, std::uint8_t below);
  void mark_below(std::uint8_t stale);
  /// Created, cloned or given a new parent: nothing in the subtree is current, and the top
  /// joins the scene's list whatever it was.
  void new_place();
  void force_stale();
  /// Before a read: the scene's pending marks passed down.
  void settle_marks() const;
  /// Marks the subtrees of every transform in the list, and empties it.
  static void pass_marks_down(PendingMarks& pending);
  /// Reads once the marks are settled.
  const glm::mat4& current_matrix() const {
    if ((state_ & matrix_current) != matrix_current) refresh_matrix();
    return world_matrix_;
  }
  Quat current_rotation() const;
  void refresh_matrix() const;
  void refresh_axes(const glm::mat4* parent_matrix) const;
  /// The pass: this transform and everything under it, from a current parent, clearing
  /// `stale` on its way down as well as what each transform it meets is still to pass down.
  void refresh_subtree(std::uint8_t stale);

  // What a setter reads and writes first, side by side, then what the pose pass writes.
  SceneObject& owner_;
  mutable std::uint8_t state_ = 0;
  Quat local_rotation_ = identity_rotation();
  Vec3 local_position_{0.0f};
  Vec3 local_scale_{1.0f};
  mutable glm::mat4 world_matrix_{1.0f};
  mutable Quat world_rotation_ = identity_rotation();
};

}  // namespace engine
