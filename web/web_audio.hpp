// The app's sounds in the phone's browser. Each clip's file is decoded in the app by the shared
// sound bank, so every browser plays the same samples as the desktop window; its float stereo
// goes once into a Web Audio buffer of the page (site/web_audio.js), at the file's own rate for
// the browser to resample. The sound follower starts, pauses and stops the page's voices as the
// app's audio players do. Browsers start audio only after a gesture: the page starts its audio
// after the first touch, and plays the voices asked for before then from where they are by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sound/sound_bank.hpp"
#include "sound/sound_follower.hpp"

namespace engine {
class World;
}

namespace web {

class WebSound {
 public:
  using Note = sound::SoundBank::Note;

  /// Follows the world's audio players from now on; clips are read from `folder`, and a clip
  /// that plays as a tone says why through `note`.
  WebSound(engine::World& world, std::filesystem::path folder, Note note);
  ~WebSound();
  WebSound(const WebSound&) = delete;
  WebSound& operator=(const WebSound&) = delete;

  /// After each frame of the app.
  void after_frame();

  /// Voices the follower has started, ever.
  std::size_t voices_started() const;
  /// The frames of the clip handed to the page, or -1 when it has not played.
  long long clip_frames(std::string_view clip) const;

 private:
  class PageVoices;
  std::unique_ptr<PageVoices> voices_;
  sound::SoundFollower follower_;
};

}  // namespace web
