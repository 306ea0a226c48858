/*
 * Converts interleaved stereo float samples from one rate to another through SDL's one-shot
 * converter. The samples are copied into a work buffer with room to grow, converted there in place
 * and copied back. `pcm` changes only once the conversion has succeeded, so a refused sound keeps
 * its samples and its rate.
 */
#include "desktop/resample.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "sound/sound_decoders.hpp"

namespace desktop {

engine::Result<void> resample(sound::Pcm& pcm, int rate) {
  for (const int r : {pcm.rate, rate})
    if (r < sound::min_rate || r > sound::max_rate)
      return engine::fail(fmt::format("the rate {} Hz is outside {} to {} Hz", r, sound::min_rate,
                                      sound::max_rate));
  // SDL's audio stream drops the end of a large buffer it resamples in one go; the one-shot
  // converter keeps it.
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 2, pcm.rate, AUDIO_F32SYS, 2, rate);
  if (built < 0) return engine::fail(SDL_GetError());
  if (built == 0) {
    pcm.rate = rate;
    return {};
  }
  const std::size_t bytes = pcm.samples.size() * sizeof(float);
  const auto mult = static_cast<std::size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1);
  // SDL counts the buffer in an int. Dividing the limit keeps the check itself from overflowing:
  // with a multiplier of 4, up to 536,870,911 bytes pass.
  if (bytes > static_cast<std::size_t>(INT_MAX) / mult)
    return engine::fail("the sound is too long to resample in one go");
  std::vector<Uint8> buffer;
  try {
    buffer.resize(bytes * mult);
  } catch (const std::bad_alloc&) {
    return engine::fail("there is not the memory to resample it");
  }
  std::memcpy(buffer.data(), pcm.samples.data(), bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) return engine::fail(SDL_GetError());
  try {
    // `len_cvt` is the converted length in bytes, usually less than the buffer's full size.
    pcm.samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
  } catch (const std::bad_alloc&) {
    return engine::fail("there is not the memory to resample it");
  }
  std::memcpy(pcm.samples.data(), buffer.data(), pcm.samples.size() * sizeof(float));
  pcm.rate = rate;
  return {};
}

}  // namespace desktop
