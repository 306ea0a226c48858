/*
 * Checks the frame step and time scale, and moves the clock one frame per advance(). A refused
 * value leaves the old one in force; an accepted one counts from the next advance().
 */
#include "engine/core/clock.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

bool Clock::set_frame_step(double seconds, Log& log) {
  if (!std::isfinite(seconds) || seconds <= 0.0) {
    log.error(fmt::format("Refused the frame step {}: it must be a positive number of seconds.",
                          seconds));
    return false;
  }
  frame_step_ = seconds;
  return true;
}

bool Clock::set_time_scale(double scale, Log& log) {
  if (!std::isfinite(scale) || scale < 0.0) {
    log.error(
        fmt::format("Refused the time scale {}: it must be zero or a positive number.", scale));
    return false;
  }
  time_scale_ = scale;
  return true;
}

void Clock::advance() {
  ++frame_;
  real_frame_time_ = frame_step_;
  // Step 0.02 at scale 0.5 adds 0.01 to time_ but 0.02 to real_time_.
  frame_time_ = frame_step_ * time_scale_;
  real_time_ += real_frame_time_;
  time_ += frame_time_;
}

}  // namespace engine
