/*
 * Moves and turns the object from held inputs and immediate turns. The first frame reads heading
 * and tilt from the authored rotation; from then on those two numbers are the master, and
 * apply_rotation() rebuilds the whole rotation from them, so a rotation set elsewhere is lost at
 * the next turn or tilt. The held inputs stay in force until they are set again, and on_update()
 * applies them each frame.
 */
#include "xr/walking_camera.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace xr {

namespace {

float degrees_of(float radians) {
  return glm::degrees(radians);
}

}  // namespace

void WalkingCamera::describe(engine::TypeBuilder<WalkingCamera>& t) {
  t.setting("walkSpeed", &WalkingCamera::walkSpeed)
      .setting("turnSpeed", &WalkingCamera::turnSpeed)
      .setting("maxTilt", &WalkingCamera::maxTilt)
      .readout("heading", [](const WalkingCamera& c) { return c.heading(); })
      .readout("tilt", [](const WalkingCamera& c) { return c.tilt(); })
      .readout("walking", [](const WalkingCamera& c) { return c.walk_input(); })
      .readout("strafing", [](const WalkingCamera& c) { return c.strafe_input(); })
      .readout("turning", [](const WalkingCamera& c) { return c.turn_input(); })
      .op("Walk", &WalkingCamera::Walk)
      .op("Strafe", &WalkingCamera::Strafe)
      .op("Turn", &WalkingCamera::Turn)
      .op("TurnBy", &WalkingCamera::TurnBy)
      .op("TiltBy", &WalkingCamera::TiltBy);
}

bool WalkingCamera::take_input(float input, float& held, const char* name) {
  if (!std::isfinite(input)) {
    log().error(fmt::format("WalkingCamera on \"{}\": refused the {} input {}; it stays at {}.",
                            object().path(), name, input, held));
    return false;
  }
  held = std::clamp(input, -1.0f, 1.0f);
  return true;
}

void WalkingCamera::Walk(float input) {
  take_input(input, walk_, "walk");
}

void WalkingCamera::Strafe(float input) {
  take_input(input, strafe_, "strafe");
}

void WalkingCamera::Turn(float input) {
  take_input(input, turn_, "turn");
}

void WalkingCamera::TurnBy(float degrees) {
  if (!std::isfinite(degrees)) {
    log().error(fmt::format("WalkingCamera on \"{}\": refused a turn of {} degrees.",
                            object().path(), degrees));
    return;
  }
  // The remainder keeps the heading within -180 to 180, so precision does not fade over many
  // turns: 170 + 20 gives -170.
  heading_ = std::remainder(heading_ + degrees, 360.0f);
  apply_rotation();
}

void WalkingCamera::TiltBy(float degrees) {
  if (!std::isfinite(degrees)) {
    log().error(fmt::format("WalkingCamera on \"{}\": refused a tilt of {} degrees.",
                            object().path(), degrees));
    return;
  }
  // The sign of maxTilt is ignored and 89 is the ceiling: -45 gives 45, and 120 gives 89. Staying
  // below 90 keeps the forward direction off the vertical, where it would have no heading.
  const float limit = std::isfinite(maxTilt) ? std::clamp(std::abs(maxTilt), 0.0f, 89.0f) : 80.0f;
  tilt_ = std::clamp(tilt_ + degrees, -limit, limit);
  apply_rotation();
}

void WalkingCamera::apply_rotation() {
  const engine::Quat turn = glm::angleAxis(glm::radians(heading_), engine::world_up);
  // Negated because a positive turn about the right axis lowers the forward direction. The tilt is
  // applied first and the heading second; the other order would roll the view.
  const engine::Quat tilt = glm::angleAxis(glm::radians(-tilt_), engine::world_right);
  transform().set_rotation(turn * tilt);
}

void WalkingCamera::on_first_frame() {
  const engine::Vec3 f = transform().forward();
  heading_ = degrees_of(std::atan2(f.x, f.z));
  // Rounding can push f.y just past 1, for which asin would give NaN.
  tilt_ = degrees_of(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
}

void WalkingCamera::on_update() {
  const auto dt = static_cast<float>(clock().real_frame_time());
  const float speed = std::isfinite(walkSpeed) ? walkSpeed : 0.0f;
  const float turning = std::isfinite(turnSpeed) ? turnSpeed : 0.0f;
  // Turning comes first so that this frame's step follows the new heading. Half input at 90
  // degrees per second over 0.02 s turns by 0.9 degrees.
  if (turn_ != 0.0f) TurnBy(turn_ * turning * dt);
  if (walk_ == 0.0f && strafe_ == 0.0f) return;
  const float h = glm::radians(heading_);
  // Built from the heading alone, so looking up or down neither slows the walk nor lifts the
  // camera. At heading 90, ahead is +x and right is -z.
  const engine::Vec3 ahead{std::sin(h), 0.0f, std::cos(h)};
  const engine::Vec3 right{std::cos(h), 0.0f, -std::sin(h)};
  transform().set_position(transform().position() +
                           (ahead * walk_ + right * strafe_) * (speed * dt));
}

}  // namespace xr
