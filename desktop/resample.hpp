// The window's resampler for the shared sound bank: SDL's converter, from a sound's own rate to
// the output's. It takes the rates the sound layer decodes (sound::min_rate..max_rate) and
// refuses a sound whose converted samples would not fit SDL's buffer, so that what it makes is
// bounded by what it is given. Its header names no SDL, so that tests see it.
#pragma once

#include "engine/core/result.hpp"
#include "sound/pcm.hpp"

namespace desktop {

/// Brings `pcm` to `rate`, or refuses with SDL's reason or the bound it would pass.
engine::Result<void> resample(sound::Pcm& pcm, int rate);

}  // namespace desktop
