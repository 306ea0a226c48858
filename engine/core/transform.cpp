#include "engine/core/transform.hpp"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

namespace {

// The unit quaternion of `q`, worked out in double: a float length of a quaternion with large
// but finite parts overflows to infinity and would "normalise" it to all zeros. False for a
// quaternion with no direction (zero or non-finite).
bool unit_rotation(Quat q, Quat& out) {
  if (!is_finite(q)) return false;
  const double len =
      std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  if (!(len >= 1e-6)) return false;
  out = Quat(static_cast<float>(q.w / len), static_cast<float>(q.x / len),
             static_cast<float>(q.y / len), static_cast<float>(q.z / len));
  return true;
}

}  // namespace

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

bool Transform::refuse(const char* what) const {
  owner_.log_error(
      fmt::format("Refused a non-finite {} for scene object \"{}\".", what, owner_.path()));
  return false;
}

bool Transform::set_local_rotation(Quat q) {
  if (!unit_rotation(q, q)) {
    owner_.log_error(fmt::format(
        "Refused a rotation that is not finite or has no length for scene object \"{}\".",
        owner_.path()));
    return false;
  }
  if (same_bits(q, local_rotation_)) return true;
  local_rotation_ = q;
  moved();
  return true;
}

void Transform::mark_subtree_stale() {
  // A transform already stale and waiting has a stale, waiting subtree: every read that
  // brings a pose up to date does so for its ancestors first, and the pass clears whole
  // subtrees.
  if (state_ == awaiting_pass) return;
  state_ = awaiting_pass;
  for (std::size_t i = 0; i < owner_.child_count(); ++i)
    owner_.child(i).transform().mark_subtree_stale();
}

void Transform::force_subtree_stale() {
  state_ = awaiting_pass;
  for (std::size_t i = 0; i < owner_.child_count(); ++i)
    owner_.child(i).transform().force_subtree_stale();
}

void Transform::mark_stale(bool new_place) {
  const bool was_waiting = state_ & awaiting_pass;
  // Under a new parent nothing below may keep what it had, whatever its state.
  if (new_place) {
    force_subtree_stale();
  } else {
    mark_subtree_stale();
  }
  if ((new_place || !was_waiting) && !owner_.is_destroyed()) owner_.scene().note_moved(*this);
}

void Transform::refresh_matrix() const {
  // The same expression as ever, so that a kept pose equals one computed on the spot.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) *
                          glm::mat4_cast(local_rotation_) *
                          glm::scale(glm::mat4(1.0f), local_scale_);
  const Transform* p = parent();
  world_matrix_ = p ? p->world_matrix() * local : local;
  state_ |= matrix_current;
}

void Transform::refresh_subtree() {
  if (!(state_ & matrix_current)) refresh_matrix();
  state_ &= static_cast<std::uint8_t>(~awaiting_pass);
  for (std::size_t i = 0; i < owner_.child_count(); ++i)
    owner_.child(i).transform().refresh_subtree();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? Vec3(p->world_matrix() * glm::vec4(local_position_, 1.0f)) : local_position_;
}

Quat Transform::rotation() const {
  if (state_ & rotation_current) return world_rotation_;
  const Transform* p = parent();
  world_rotation_ = p ? glm::normalize(p->rotation() * local_rotation_) : local_rotation_;
  state_ |= rotation_current;
  return world_rotation_;
}

bool Transform::set_position(Vec3 p) {
  if (!is_finite(p)) return refuse("position");
  const Transform* par = parent();
  if (!par) return set_local_position(p);
  const glm::mat4 parent_matrix = par->world_matrix();
  // A parent scaled to zero has no inverse; keep the pose rather than divide by zero.
  if (std::abs(glm::determinant(parent_matrix)) < 1e-12f) {
    return refuse("position (a parent is scaled to zero)");
  }
  const Vec3 local = Vec3(glm::inverse(parent_matrix) * glm::vec4(p, 1.0f));
  if (!is_finite(local)) return refuse("position");
  return set_local_position(local);
}

bool Transform::set_rotation(Quat q) {
  if (!unit_rotation(q, q)) return refuse("rotation");
  const Transform* par = parent();
  const Quat local = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
  if (same_bits(local, local_rotation_)) return true;
  local_rotation_ = local;
  moved();
  return true;
}

bool Transform::set_pose(Vec3 p, Quat q) {
  if (!is_finite(p)) return refuse("position");
  if (!unit_rotation(q, q)) return refuse("rotation");
  return set_position(p) && set_rotation(q);
}

bool Transform::rotate_around(Vec3 point, Vec3 axis, float degrees) {
  if (!is_finite(point) || !is_finite(axis) || !is_finite(degrees)) return refuse("rotation");
  const float len = glm::length(axis);
  if (len < 1e-6f) return true;  // no axis, no turn
  const Quat turn = glm::angleAxis(glm::radians(degrees), axis / len);
  const Vec3 p = position();
  const Quat r = rotation();
  return set_pose(point + turn * (p - point), turn * r);
}

bool Transform::look_at(Vec3 target, Vec3 up) {
  if (!is_finite(target) || !is_finite(up)) return refuse("look-at target");
  const Vec3 dir = target - position();
  const float len = glm::length(dir);
  if (len < 1e-6f) return true;
  const Vec3 f = dir / len;
  // Looking straight along `up` leaves no sideways axis; borrow another up then.
  Vec3 u = glm::length(up) < 1e-6f ? world_up : glm::normalize(up);
  if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.z) < 0.9f ? world_forward : world_right;
  return set_rotation(glm::quatLookAtLH(f, u));
}

}  // namespace engine
