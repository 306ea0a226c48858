#include "desktop/resample.hpp"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace desktop {

bool resample(sound::Pcm& pcm, int rate, std::string& why) {
  // SDL's audio stream drops the end of a large buffer it resamples in one go; the one-shot
  // converter keeps it.
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 2, pcm.rate, AUDIO_F32SYS, 2, rate);
  if (built < 0) {
    why = SDL_GetError();
    return false;
  }
  pcm.rate = rate;
  if (built == 0) return true;
  const std::size_t bytes = pcm.samples.size() * sizeof(float);
  std::vector<Uint8> buffer(bytes * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), pcm.samples.data(), bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) {
    why = SDL_GetError();
    return false;
  }
  pcm.samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(float));
  std::memcpy(pcm.samples.data(), buffer.data(), pcm.samples.size() * sizeof(float));
  return true;
}

}  // namespace desktop
