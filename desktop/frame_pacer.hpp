// The window's frame cap: waits out the rest of each frame's share of a second, so a window
// that has little to draw sleeps instead of taking a whole core. A frame that ran late starts
// the count afresh rather than hurrying the next ones.
#pragma once

#include <cstdint>

namespace desktop {

class FramePacer {
 public:
  explicit FramePacer(double frames_per_second);
  /// Returns when the next frame is due.
  void wait();

 private:
  std::uint64_t period_ = 0;  // performance counter ticks
  std::uint64_t due_ = 0;
};

}  // namespace desktop
