// The window's resampler for the shared sound bank: SDL's converter, from a sound's own rate to
// the output's. Its header names no SDL, so that tests see it.
#pragma once

#include <string>

#include "sound/sound_bank.hpp"

namespace desktop {

/// Brings `pcm` to `rate`; false and SDL's reason in `why` when it cannot.
bool resample(sound::Pcm& pcm, int rate, std::string& why);

}  // namespace desktop
