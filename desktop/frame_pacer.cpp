#include "desktop/frame_pacer.hpp"

#include <SDL.h>

#include <algorithm>

namespace desktop {

namespace {

std::uint64_t ticks_of(double frames_per_second) {
  return static_cast<std::uint64_t>(static_cast<double>(SDL_GetPerformanceFrequency()) /
                                    std::max(1.0, frames_per_second));
}

}  // namespace

FramePacer::FramePacer(double step_fps, double draw_fps)
    : step_(std::max<std::uint64_t>(1, ticks_of(step_fps))),
      draw_(ticks_of(draw_fps)),
      stepped_(now()),
      drawn_(stepped_) {}

std::uint64_t FramePacer::now() const {
  return SDL_GetPerformanceCounter();
}

int FramePacer::due_frames() {
  const std::uint64_t t = now();
  if (t < stepped_) return 0;
  const std::uint64_t due = (t - stepped_) / step_;
  if (due > static_cast<std::uint64_t>(most_at_once)) {
    stepped_ = t - step_;  // a stall: its time is let go
    return most_at_once;
  }
  stepped_ += due * step_;
  return static_cast<int>(due);
}

void FramePacer::resync() {
  stepped_ = now();
}

void FramePacer::wait(bool idle) {
  const std::uint64_t period = idle ? std::max(draw_, ticks_of(idle_fps)) : draw_;
  const std::uint64_t due = drawn_ + period;
  const std::uint64_t t = now();
  if (t < due) {
    const auto ms = static_cast<int>((due - t) * 1000 / SDL_GetPerformanceFrequency());
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
  }
  // On time: the cadence goes on; late by a frame, or woken early by an event: from now.
  const std::uint64_t woke = now();
  drawn_ = woke >= due && woke < due + period ? due : woke;
}

}  // namespace desktop
