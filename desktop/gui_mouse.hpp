// The pointer as the inspector's widgets get it: one change a frame. The widget library reads
// the pointer's position and buttons once, when a frame starts, so a move and the press that
// ends it, or a press and its release, arriving between two frames reach it as one change. A
// tab then misses its click: it takes a press only when the pointer already rested on it in
// the frame before. Here each press or release waits for a frame of its own, and for a frame
// with the pointer already where it happens. Its header names no SDL, so that tests see it.
#pragma once

#include <array>
#include <deque>

namespace desktop {

class GuiMouse {
 public:
  /// The pointer's events, in window pixels: a move, a press or release of button 0 (left),
  /// 1 (right) or 2 (middle; any other is left out), the pointer leaving the window.
  void move(float x, float y);
  void button(int index, bool down, float x, float y);
  void leave() { move(off, off); }
  /// Changes still to hand over: the frames must come at full rate until they are.
  bool pending() const { return !changes_.empty(); }
  /// This frame's position and buttons, after the backend's own and before the frame starts.
  void frame();

  static constexpr float off = -1.0e30f;  // off the window

  struct Pointer {
    float x = off;
    float y = off;
    std::array<bool, 3> down{};  // left, right, middle
    bool operator==(const Pointer&) const = default;
  };
  /// What `frame` hands over next, for tests: `frame` without a widget context.
  Pointer step();

 private:
  struct Change {
    float x;
    float y;
    int button;  // -1: a move
    bool down;
  };
  std::deque<Change> changes_;
  Pointer now_;
  Pointer shown_;  // what the last frame saw
};

}  // namespace desktop
