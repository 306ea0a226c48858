// Touch input. Tools and tests feed finger events at any time; the input phase of each frame folds
// them into that frame's touches, which components read during the frame.
//
// Per finger: a press shows as `began`; later frames show `moved` when the position changed
// since the previous frame and `stationary` otherwise; a release shows as `ended` (a cancel as
// `cancelled`) for one frame, after which the touch is gone. A press and a release fed between
// the same two frames still give a `began` frame and then an `ended` frame. A move or a lift of
// a finger that is not down is dropped. Touches are listed in the order the fingers touched
// down; a finger lifted and pressed again counts as a new touch down. Positions are in
// screen pixels, x to the right and y upward; `delta` is the change since the previous frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class Log;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

const char* to_string(TouchPhase phase);

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::began;
  Vec2 position{0.0f};
  Vec2 delta{0.0f};
};

class Input {
 public:
  explicit Input(Log& log) : log_(&log) {}

  // Feeding. Non-finite positions are refused with a logged error.
  void press(int finger_id, Vec2 position);
  void move(int finger_id, Vec2 position);
  void release(int finger_id);
  void cancel(int finger_id);
  /// True while the finger is down or has fed events not yet folded into a frame.
  bool is_down(int finger_id) const;
  /// True when no finger is down or pending and this frame has no touch.
  bool idle() const { return fingers_.empty() && touches_.empty(); }

  // Reading: this frame's touches, in the order the fingers touched down.
  int touch_count() const { return static_cast<int>(touches_.size()); }
  /// Touch `index` of this frame; an index out of range is logged and reads as a default touch.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }

  /// The input phase: makes the events fed since the previous frame this frame's touches.
  void begin_frame();

 private:
  enum class EventKind { press, move, release, cancel };
  struct Event {
    EventKind kind;
    Vec2 position;
    std::uint64_t order = 0;  // feeding order of presses, so re-pressed fingers sort right
  };
  struct Finger {
    int id = 0;
    bool down = false;    // a began frame has been shown
    bool ending = false;  // an ended or cancelled frame has been shown
    Vec2 position{0.0f};
    std::vector<Event> pending;

    /// Down once the pending events are applied: a move or a release only means something then.
    bool held() const;
  };

  Finger* finger(int id);
  const Finger* finger(int id) const;
  void feed(int finger_id, Event event);

  Log* log_;
  std::vector<Finger> fingers_;  // order of first touch
  std::vector<Touch> touches_;
  std::uint64_t presses_fed_ = 0;
};

}  // namespace engine
