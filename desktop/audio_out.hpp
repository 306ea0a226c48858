// The sound output: SDL's default audio device, mixing voices (decoded sounds playing, each
// from its own position) in 32-bit float stereo. Voices are started, paused and stopped from
// the window's thread; SDL's audio thread only reads them and marks those that ended. Without a
// device the output is silent and says why; everything else still works.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_bank.hpp"

namespace desktop {

using sound::Pcm;

class AudioOut {
 public:
  using VoiceId = std::uint64_t;

  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool ok() const { return device_ != 0; }
  const std::string& error() const { return error_; }
  int rate() const { return rate_; }

  /// Starts a voice; 0 when there is no device or no sound.
  VoiceId start(std::shared_ptr<const Pcm> pcm, bool loop);
  void pause(VoiceId id, bool paused);
  void stop(VoiceId id);
  /// True while the voice plays or is paused (not stopped, not run to its end).
  bool alive(VoiceId id) const;
  /// Holds or lets go of the whole output (the window's pause).
  void hold(bool held);
  /// Frees the voices that ended; call once a frame.
  void collect();
  std::size_t voice_count() const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const Pcm> pcm;
    std::size_t frame = 0;
    bool loop = false;
    bool paused = false;
    bool ended = false;
  };
  class Lock;

  static void fill(void* self, Uint8* stream, int bytes);
  void mix(float* out, std::size_t frames);

  SDL_AudioDeviceID device_ = 0;
  std::string error_;
  int rate_ = 48000;
  std::vector<Voice> voices_;
  VoiceId next_id_ = 1;
};

}  // namespace desktop
