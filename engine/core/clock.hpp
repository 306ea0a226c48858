// The frame clock: frame step, time scale, scaled frame time, real time and the frame counter.
#pragma once

#include <cstdint>

namespace engine {

class Log;

class Clock {
 public:
  /// Seconds of real time per frame; the fixed step of the tests and the simulator.
  double frame_step() const { return frame_step_; }
  /// Refuses (with a logged error) a step that is not a finite positive number.
  bool set_frame_step(double seconds, Log& log);

  double time_scale() const { return time_scale_; }
  /// Refuses (with a logged error) a scale that is negative or not finite.
  bool set_time_scale(double scale, Log& log);

  /// Scaled seconds since the previous frame.
  double frame_time() const { return frame_time_; }
  /// Unscaled seconds since the previous frame.
  double real_frame_time() const { return real_frame_time_; }
  /// Scaled seconds since the clock started.
  double time() const { return time_; }
  /// Unscaled seconds since the clock started.
  double real_time() const { return real_time_; }
  /// Frames begun so far; the first frame is frame 1.
  std::uint64_t frame() const { return frame_; }

  /// The clock phase of a frame.
  void advance();

 private:
  double frame_step_ = 1.0 / 60.0;
  double time_scale_ = 1.0;
  double frame_time_ = 0.0;
  double real_frame_time_ = 0.0;
  double time_ = 0.0;
  double real_time_ = 0.0;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
