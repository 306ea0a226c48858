/*
 * Mixes playing voices into the stereo float stream that SDL's audio thread asks for. The window's
 * thread adds voices and sets their flags under the device lock; the callback advances them and
 * marks those that run out. Ended voices stay in the list, skipped by the mixer, until collect()
 * removes them.
 */
#include "desktop/audio_out.hpp"

#include <algorithm>
#include <cstring>

namespace desktop {

// Holds SDL's device lock for a scope, which keeps the callback from running meanwhile. With no
// device it does nothing, so callers need not check.
class AudioOut::Lock {
 public:
  explicit Lock(SDL_AudioDeviceID device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Lock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

AudioOut::AudioOut() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOut::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only the frequency may differ from what was asked; SDL converts the format and channels if
  // need be, so mix() can count on float stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    error_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device's real rate, which rate() reports from here on.
  rate_ = have.freq;
  // SDL opens a device paused; this starts the callbacks.
  SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
  if (!device_) return;
  // Closing stops the callback before the voices it reads are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::fill(void* self, Uint8* stream, int bytes) {
  // A stereo frame is two floats, 8 bytes: a buffer of 8192 bytes holds 1024 frames.
  static_cast<AudioOut*>(self)->mix(reinterpret_cast<float*>(stream),
                                    static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void AudioOut::mix(float* out, std::size_t frames) {
  std::memset(out, 0, frames * 2 * sizeof(float));
  for (Voice& v : voices_) {
    if (v.paused || v.ended) continue;
    const std::vector<float>& s = v.pcm->samples;
    const std::size_t length = v.pcm->frames();
    for (std::size_t i = 0; i < frames; ++i) {
      // Checked before each read, so a loop wraps in mid-buffer without a gap. A 1500-frame voice
      // that does not loop fills one 1024-frame buffer and 476 frames of the next, then is marked
      // ended.
      if (v.frame >= length) {
        if (!v.loop || length == 0) {
          v.ended = true;
          break;
        }
        v.frame = 0;
      }
      out[2 * i] += s[2 * v.frame];
      out[2 * i + 1] += s[2 * v.frame + 1];
      ++v.frame;
    }
  }
  // Voices are summed unscaled: two at 0.8 make 1.6, which is cut to 1.
  for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

AudioOut::VoiceId AudioOut::start(std::shared_ptr<const Pcm> pcm, bool loop) {
  if (!device_ || !pcm || pcm->frames() == 0) return 0;
  Lock lock(device_);
  voices_.push_back(Voice{next_id_, std::move(pcm), 0, loop, false, false});
  // Ids count up from 1, leaving 0 to mean that nothing was started.
  return next_id_++;
}

void AudioOut::pause(VoiceId id, bool paused) {
  Lock lock(device_);
  for (Voice& v : voices_)
    if (v.id == id) v.paused = paused;
}

void AudioOut::stop(VoiceId id) {
  Lock lock(device_);
  for (Voice& v : voices_)
    if (v.id == id) v.ended = true;
}

bool AudioOut::alive(VoiceId id) const {
  Lock lock(device_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.id == id && !v.ended; });
}

void AudioOut::hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void AudioOut::collect() {
  std::vector<Voice> ended;
  {
    Lock lock(device_);
    // Moves the ended voices to the back and keeps the others in order, ready to be taken out in
    // one piece.
    auto done = std::stable_partition(voices_.begin(), voices_.end(),
                                      [](const Voice& v) { return !v.ended; });
    ended.assign(std::make_move_iterator(done), std::make_move_iterator(voices_.end()));
    voices_.erase(done, voices_.end());
  }
  // The sounds are freed here, outside the audio thread's lock.
}

std::size_t AudioOut::voice_count() const {
  Lock lock(device_);
  return voices_.size();
}

}  // namespace desktop
