#include "engine/core/transform.hpp"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

bool Transform::unit_rotation(Quat q, Quat& out) {
  if (near_unit(q)) {
    out = q;
    return true;
  }
  if (!is_finite(q)) return false;
  const double len =
      std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  if (!(len >= 1e-6)) return false;
  out = Quat(static_cast<float>(q.w / len), static_cast<float>(q.x / len),
             static_cast<float>(q.y / len), static_cast<float>(q.z / len));
  return true;
}

bool Transform::refuse(const char* what) const {
  owner_.log_error(
      fmt::format("Refused a non-finite {} for scene object \"{}\".", what, owner_.path()));
  return false;
}

bool Transform::refuse_rotation() const {
  owner_.log_error(
      fmt::format("Refused a rotation that is not finite or has no length for scene object \"{}\".",
                  owner_.path()));
  return false;
}

// What each read brings up to date brings its ancestors up to date first: a matrix needs the
// parent's whole matrix, a rotation the parent's rotation. Hence, for any transform X:
// translation stale at X means translation stale everywhere below; axes stale, translation and
// axes stale below; rotation stale, rotation stale below. And the pass clears whole subtrees,
// so a transform that waits for it has a subtree that waits too. So marking may stop wherever
// it finds what it would clear already stale and waiting.
void Transform::mark_below(std::uint8_t stale) {
  if ((state_ & (stale | awaiting_pass)) == awaiting_pass) return;
  state_ = static_cast<std::uint8_t>((state_ & ~stale) | awaiting_pass);
  for (std::size_t i = 0; i < owner_.child_count(); ++i)
    owner_.child(i).transform().mark_below(stale);
}

// The subtree is marked later (pass_marks_down, or the pass on its way down); until then the
// transform is listed as pending. Everything that reads a pose settles the list first, so no
// read sees a mark that has not reached it. A destroyed object has left the scene's lists:
// its subtree is marked at once.
void Transform::mark_stale(std::uint8_t own, std::uint8_t below) {
  const bool was_waiting = state_ & awaiting_pass;
  state_ = static_cast<std::uint8_t>((state_ & ~own) | awaiting_pass);
  if (owner_.child_count() == 0) {
  } else if (owner_.is_destroyed()) {
    for (std::size_t i = 0; i < owner_.child_count(); ++i)
      owner_.child(i).transform().mark_below(below);
  } else {
    if (!(state_ & below_pending)) owner_.pending_marks_->push_back(this);
    state_ |= pending_of(below);
  }
  // Under a waiting parent it is reached from the parent's top: the list stays short.
  if (was_waiting || owner_.is_destroyed()) return;
  const SceneObject* p = owner_.parent();
  if (!p || !(p->transform().state_ & awaiting_pass)) owner_.scene().note_moved(*this);
}

void Transform::settle_marks() const {
  if (!owner_.pending_marks_->empty()) pass_marks_down(*owner_.pending_marks_);
}

const glm::mat4& Transform::world_matrix() const {
  settle_marks();
  return current_matrix();
}

bool Transform::awaits_world_pose_pass() const {
  settle_marks();
  return state_ & awaiting_pass;
}

void Transform::pass_marks_down(PendingMarks& pending) {
  // By index: nothing here adds to the list, but keep to the pattern of the scene's lists.
  for (std::size_t k = 0; k < pending.size(); ++k) {
    Transform& t = *pending[k];
    const std::uint8_t below = stale_below(t.state_);
    if (!below) continue;  // marked since by a new place, or passed down already
    t.state_ &= static_cast<std::uint8_t>(~below_pending);
    for (std::size_t i = 0; i < t.owner_.child_count(); ++i)
      t.owner_.child(i).transform().mark_below(below);
  }
  pending.clear();
}

void Transform::force_stale() {
  state_ = awaiting_pass;
  for (std::size_t i = 0; i < owner_.child_count(); ++i) owner_.child(i).transform().force_stale();
}

void Transform::new_place() {
  const bool was_waiting = state_ & awaiting_pass;
  force_stale();
  if (!owner_.is_destroyed()) owner_.scene().note_moved(*this, was_waiting);
}

// A product with the parent, as glm would make it, less the terms that multiply a zero of the
// local matrix: only the sign of a zero can differ.
void Transform::refresh_axes(const glm::mat4* parent_matrix) const {
  // Rotation columns scaled, under the parent's axes; the bottom row stays 0 0 0 1.
  const glm::mat3 r = glm::mat3_cast(local_rotation_);
  for (int i = 0; i < 3; ++i) {
    const Vec3 axis = r[i] * local_scale_[i];
    world_matrix_[i] = parent_matrix ? (*parent_matrix)[0] * axis.x + (*parent_matrix)[1] * axis.y +
                                           (*parent_matrix)[2] * axis.z
                                     : glm::vec4(axis, 0.0f);
  }
}

void Transform::refresh_matrix() const {
  const Transform* p = parent();
  const glm::mat4* up = p ? &p->current_matrix() : nullptr;
  if (!(state_ & axes_current)) refresh_axes(up);
  if (!(state_ & translation_current)) {
    const Vec3 t = local_position_;
    world_matrix_[3] =
        up ? (*up)[0] * t.x + (*up)[1] * t.y + (*up)[2] * t.z + (*up)[3] : glm::vec4(t, 1.0f);
  }
  state_ |= matrix_current;
}

void Transform::refresh_subtree(std::uint8_t stale) {
  const auto below = static_cast<std::uint8_t>(stale | stale_below(state_));
  state_ &= static_cast<std::uint8_t>(~(stale | below_pending | awaiting_pass));
  if ((state_ & matrix_current) != matrix_current) refresh_matrix();
  for (std::size_t i = 0; i < owner_.child_count(); ++i)
    owner_.child(i).transform().refresh_subtree(below);
}

Vec3 Transform::position() const {
  settle_marks();
  const Transform* p = parent();
  // Not the kept translation column: glm sums a matrix times a vector in another order than a
  // matrix product, and positions read as they always have.
  return p ? Vec3(p->current_matrix() * glm::vec4(local_position_, 1.0f)) : local_position_;
}

Quat Transform::rotation() const {
  settle_marks();
  return current_rotation();
}

Quat Transform::current_rotation() const {
  if (state_ & rotation_current) return world_rotation_;
  const Transform* p = parent();
  world_rotation_ = p ? glm::normalize(p->current_rotation() * local_rotation_) : local_rotation_;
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
  axes_changed();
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
