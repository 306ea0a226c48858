/*
 * Turns a frame rate into counter ticks and sleeps until a due time that each wait() moves on by
 * one period.
 */
#include "desktop/frame_pacer.hpp"

#include <SDL.h>

#include <algorithm>

namespace desktop {

FramePacer::FramePacer(double frames_per_second)
    : period_(static_cast<std::uint64_t>(static_cast<double>(SDL_GetPerformanceFrequency()) /
                                         std::max(1.0, frames_per_second))),
      due_(SDL_GetPerformanceCounter() + period_) {}

void FramePacer::wait() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (now > due_ + period_) due_ = now;  // late by more than a frame: count afresh
  // The test keeps the unsigned subtraction below from wrapping when the frame is already due.
  if (now < due_)
    SDL_Delay(static_cast<Uint32>((due_ - now) * 1000 / SDL_GetPerformanceFrequency()));
  due_ += period_;
}

}  // namespace desktop
