/*
 * Turns mouse, wheel and touch input into one ordered list of finger actions. The input methods
 * all end in down(), moved() and up(), which keep `down_` (where each finger is now) and
 * `pending_` (what happened) in step. frame() advances the wheel's pinch and then hands over the
 * list, so it has to run once per frame even without new input.
 */
#include "desktop/pointer_fingers.hpp"

#include <algorithm>
#include <cmath>

namespace desktop {

using Kind = FingerAction::Kind;

void PointerFingers::down(int finger, engine::Vec2 at) {
  if (down_.contains(finger)) return;
  down_[finger] = at;
  pending_.push_back({Kind::down, finger, at});
}

// Only a move that is the finger's latest action is overwritten; a down keeps its own position.
// Down at (10, 10), then moves to (12, 10) and (15, 10), leave a down at (10, 10) and one move to
// (15, 10).
void PointerFingers::moved(int finger, engine::Vec2 to) {
  auto it = down_.find(finger);
  if (it == down_.end() || it->second == to) return;
  it->second = to;
  for (auto p = pending_.rbegin(); p != pending_.rend(); ++p) {
    if (p->finger != finger) continue;
    if (p->kind == Kind::move) {
      p->position = to;
      return;
    }
    break;
  }
  pending_.push_back({Kind::move, finger, to});
}

void PointerFingers::up(int finger) {
  if (down_.erase(finger) == 0) return;
  pending_.push_back({Kind::up, finger, {0.0f, 0.0f}});
}

void PointerFingers::place_mouse_fingers(bool pressing) {
  const engine::Vec2 half{two_finger_half, 0.0f};
  auto place = [&](int finger, engine::Vec2 at) {
    if (pressing)
      down(finger, at);
    else
      moved(finger, at);
  };
  switch (mode_) {
    case Mode::one:
      place(mouse_finger, pointer_);
      break;
    case Mode::pinch: {
      const engine::Vec2 first = pointer_ + half;
      place(mouse_finger, first);
      // Mirrors the first finger about the press point. Pressed at x 500 the fingers stand at 620
      // and 380; with the pointer at 540 they stand at 660 and 340.
      place(second_finger, press_at_ * 2.0f - first);
      break;
    }
    case Mode::pan:
      place(mouse_finger, pointer_ + half);
      place(second_finger, pointer_ - half);
      break;
  }
}

void PointerFingers::press(engine::Vec2 at, Mode mode) {
  if (button_) return;
  button_ = true;
  mode_ = mode;
  press_at_ = at;
  pointer_ = at;
  place_mouse_fingers(true);
}

void PointerFingers::move(engine::Vec2 to) {
  pointer_ = to;
  if (button_) place_mouse_fingers(false);
}

void PointerFingers::release() {
  if (!button_) return;
  button_ = false;
  up(mouse_finger);
  // Does nothing in one-finger mode, since up() ignores a finger that is not down.
  up(second_finger);
}

void PointerFingers::place_wheel_fingers(bool pressing) {
  const engine::Vec2 half{std::round(wheel_.half), 0.0f};
  for (int i = 0; i < 2; ++i) {
    const engine::Vec2 at = wheel_.anchor + (i == 0 ? -half : half);
    if (pressing)
      down(wheel_first_finger + i, at);
    else
      moved(wheel_first_finger + i, at);
  }
}

void PointerFingers::wheel(engine::Vec2 at, float notches) {
  if (!std::isfinite(notches) || notches == 0.0f) return;
  if (!wheel_.active) {
    wheel_ = Wheel{true, at, wheel_start_half, wheel_start_half, 0};
    place_wheel_fingers(true);
  }
  // Only the target jumps; frame() walks `half` towards it. One notch from the start sets 166,
  // reached from 150 in two frames of 8. Later notches keep the first anchor until the fingers
  // lift.
  wheel_.target = std::clamp(wheel_.target + notches * wheel_notch, wheel_min_half, wheel_max_half);
  wheel_.idle = 0;
}

void PointerFingers::touch_down(std::int64_t id, engine::Vec2 at) {
  if (touches_.contains(id)) return;
  int finger = first_touch_finger;
  // Takes one above the highest number in use: with 11 still down after 10 lifted, the next touch
  // is 12.
  for (const auto& [_, used] : touches_)
    if (used >= finger) finger = used + 1;
  touches_[id] = finger;
  down(finger, at);
}

void PointerFingers::touch_move(std::int64_t id, engine::Vec2 to) {
  auto it = touches_.find(id);
  if (it != touches_.end()) moved(it->second, to);
}

void PointerFingers::touch_up(std::int64_t id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  up(it->second);
  touches_.erase(it);
}

void PointerFingers::lift_all() {
  release();
  if (wheel_.active) {
    wheel_.active = false;
    up(wheel_first_finger);
    up(wheel_first_finger + 1);
  }
  for (const auto& [_, finger] : touches_) up(finger);
  touches_.clear();
}

std::vector<FingerAction> PointerFingers::frame() {
  if (wheel_.active) {
    if (wheel_.half != wheel_.target) {
      wheel_.half += std::clamp(wheel_.target - wheel_.half, -wheel_speed, wheel_speed);
      wheel_.idle = 0;
      place_wheel_fingers(false);
    } else if (++wheel_.idle >= wheel_linger) {
      wheel_.active = false;
      up(wheel_first_finger);
      up(wheel_first_finger + 1);
    }
  }
  std::vector<FingerAction> out;
  out.swap(pending_);
  return out;
}

}  // namespace desktop
