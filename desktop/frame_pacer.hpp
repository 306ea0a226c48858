// The window's clock. The app moves on in whole frames of its fixed step, as many as the wall
// clock says are due (a few at most at once: after a stall the app does not race to catch up),
// so its clock keeps with the wall clock and with the sound, however fast the window draws; a
// recording still counts the frames stepped, so it replays the same. Between frames drawn the
// window sleeps: to the next frame at most `draw_fps` a second, or, while idle, longer, waking
// at once for an event.
#pragma once

#include <cstdint>

namespace desktop {

class FramePacer {
 public:
  /// `step_fps`: the app's frame rate; `draw_fps`: frames drawn a second at most.
  FramePacer(double step_fps, double draw_fps);
  /// Whole app frames due since the last call (or resync), at most `most_at_once`.
  int due_frames();
  /// Forgets the time since the last frame stepped (after a pause, or a replay).
  void resync();
  /// Returns when the next frame is to be drawn, or earlier if an event comes.
  void wait(bool idle);

  static constexpr int most_at_once = 4;
  static constexpr double idle_fps = 10.0;

 private:
  std::uint64_t now() const;
  std::uint64_t step_ = 0;     // performance counter ticks of one app frame
  std::uint64_t draw_ = 0;     // ... between frames drawn
  std::uint64_t stepped_ = 0;  // the time the app's frames have reached
  std::uint64_t drawn_ = 0;    // the last frame drawn
};

}  // namespace desktop
