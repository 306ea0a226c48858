// Fingers from a mouse, a wheel, held keys and a touch screen. Positions are screen pixels of
// the app (y up), already rounded by the caller.
//
// - The left button is one finger (finger 1): down, moved, lifted.
// - With the pinch key held when the button goes down, a drag is two fingers (1 and 2) mirrored
//   about the press point, starting `two_finger_half` apart from it on each side: moving away
//   from the point spreads them, moving back closes them. With the pan key, the two fingers keep
//   their spacing and follow the pointer together.
// - The wheel pinches about the pointer with fingers 3 and 4: each notch moves them apart (up)
//   or together (down) by `wheel_notch` pixels each, `wheel_speed` pixels a frame (two frames
//   of spreading a notch: the map grows by its rate for as long as fingers spread), and they
//   lift `wheel_linger` frames after they stop.
// - Touch screen fingers pass through as they are, as fingers 10 and up.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/math.hpp"

namespace desktop {

struct FingerAction {
  enum class Kind { down, move, up };
  Kind kind = Kind::down;
  int finger = 0;
  engine::Vec2 position{0.0f};  // down and move

  friend bool operator==(const FingerAction&, const FingerAction&) = default;
};

class PointerFingers {
 public:
  enum class Mode { one, pinch, pan };

  static constexpr int mouse_finger = 1;
  static constexpr int second_finger = 2;
  static constexpr int wheel_first_finger = 3;
  static constexpr int first_touch_finger = 10;
  static constexpr float two_finger_half = 120.0f;
  static constexpr float wheel_start_half = 150.0f;
  static constexpr float wheel_notch = 16.0f;
  static constexpr float wheel_speed = 8.0f;
  static constexpr float wheel_min_half = 20.0f;
  static constexpr float wheel_max_half = 1500.0f;
  static constexpr int wheel_linger = 10;

  void press(engine::Vec2 at, Mode mode);
  void move(engine::Vec2 to);
  void release();
  /// `notches` > 0 spreads (zoom in), < 0 closes.
  void wheel(engine::Vec2 at, float notches);
  void touch_down(std::int64_t id, engine::Vec2 at);
  void touch_move(std::int64_t id, engine::Vec2 to);
  void touch_up(std::int64_t id);
  /// Lifts every finger (the window lost focus, the app paused).
  void lift_all();

  /// Once per frame: what the fingers did since the previous frame, in order; a finger's moves
  /// within one frame are merged into its last.
  std::vector<FingerAction> frame();

  /// The fingers down now, by finger, for drawing them.
  const std::map<int, engine::Vec2>& fingers() const { return down_; }
  bool button_held() const { return button_; }
  Mode mode() const { return mode_; }

 private:
  void down(int finger, engine::Vec2 at);
  void moved(int finger, engine::Vec2 to);
  void up(int finger);
  void place_mouse_fingers(bool pressing);
  void place_wheel_fingers(bool pressing);

  std::vector<FingerAction> pending_;
  std::map<int, engine::Vec2> down_;
  bool button_ = false;
  Mode mode_ = Mode::one;
  engine::Vec2 press_at_{0.0f};
  engine::Vec2 pointer_{0.0f};
  struct Wheel {
    bool active = false;
    engine::Vec2 anchor{0.0f};
    float half = 0.0f;
    float target = 0.0f;
    int idle = 0;
  } wheel_;
  std::map<std::int64_t, int> touches_;  // touch screen id -> finger
};

}  // namespace desktop
