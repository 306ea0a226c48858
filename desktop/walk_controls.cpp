/*
 * Compares the held inputs with those last sent and writes a call line for each difference, then
 * sends the mouse look collected since the last frame. The camera reference tells when a different
 * camera has taken over.
 */
#include "desktop/walk_controls.hpp"

#include <cmath>

#include "desktop/scenario_words.hpp"
#include "desktop/site_phone.hpp"
#include "engine/core/scene_object.hpp"

namespace desktop {

namespace {

constexpr const char* operation_of[] = {"Walk", "Strafe", "Turn"};

// Looks are sent in hundredths of a degree; the rest waits for the next frame.
float whole_hundredths(float degrees) {
  // Rounding goes to the nearest step, so the rest can be negative: 0.126 sends 0.13 and leaves
  // -0.004.
  return std::round(degrees * 100.0f) / 100.0f;
}

}  // namespace

void WalkControls::look(float turn_degrees, float tilt_degrees) {
  // One NaN or infinity would spoil the running sum for later frames too.
  if (std::isfinite(turn_degrees)) look_turn_ += turn_degrees;
  if (std::isfinite(tilt_degrees)) look_tilt_ += tilt_degrees;
}

std::vector<std::string> WalkControls::frame(const engine::World& world) {
  std::vector<std::string> out;
  xr::WalkingCamera* phone = site_phone(world);
  if (!phone) {
    look_turn_ = look_tilt_ = 0.0f;
    phone_.reset();
    return out;
  }
  if (phone_.get() != phone) {
    phone_ = engine::Ref<xr::WalkingCamera>(phone);
    // Zero counts as already sent, so only inputs held away from zero go to the new camera.
    sent_ = {0.0f, 0.0f, 0.0f};
  }
  const std::string path = phone->object().path();
  auto call = [&](const char* operation, float argument) {
    out.push_back("call " + scenario_word(path + "#WalkingCamera." + operation) + " " +
                  scenario_number(argument));
  };
  for (std::size_t axis = walk; axis <= turn; ++axis) {
    if (held_[axis] == sent_[axis]) continue;
    sent_[axis] = held_[axis];
    call(operation_of[axis], held_[axis]);
  }
  const float turn_now = whole_hundredths(look_turn_);
  const float tilt_now = whole_hundredths(look_tilt_);
  if (turn_now != 0.0f) {
    call("TurnBy", turn_now);
    look_turn_ -= turn_now;
  }
  if (tilt_now != 0.0f) {
    call("TiltBy", tilt_now);
    look_tilt_ -= tilt_now;
  }
  return out;
}

}  // namespace desktop
