/*
 * Tracks playback as a state and time for the main clip plus a list of one-shots, each with its
 * own time and paused flag. The control calls change that state, on_advance moves it forward, and
 * the world's observers hear of starts and pauses. Pause and continue reports go out before the
 * state changes, start reports after it. Stopping, replacing a clip or running out of one sends no
 * report from here.
 */
#include "engine/playback/audio_player.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

void AudioPlayer::describe(TypeBuilder<AudioPlayer>& t) {
  t.setting("clip", &AudioPlayer::clip_)
      .setting("loop", &AudioPlayer::loop_)
      .readout("playing", [](const AudioPlayer& p) { return p.is_playing(); })
      .readout("time", [](const AudioPlayer& p) { return p.time(); })
      .op("Play", &AudioPlayer::play)
      .op("Pause", &AudioPlayer::pause)
      .op("Resume", &AudioPlayer::resume)
      .op("Stop", &AudioPlayer::stop)
      .op("SetTime", &AudioPlayer::set_time);
}

void AudioPlayer::set_clip(SoundClipPtr clip) {
  clip_ = std::move(clip);
  main_ = MainState::stopped;
  time_ = 0.0;
}

bool AudioPlayer::holds_paused() const {
  if (main_ == MainState::paused) return true;
  for (const OneShot& s : one_shots())
    if (s.paused) return true;
  return false;
}

void AudioPlayer::report_pause(bool paused) {
  world().notify([&](WorldObserver& o) { o.sound_paused(*this, paused); });
}

void AudioPlayer::play() {
  // Asked before the flags are cleared, because afterwards nothing would count as paused and the
  // report would not go out.
  if (holds_paused()) report_pause(false);
  for (OneShot& s : one_shots()) s.paused = false;
  if (!clip_) return;
  switch (main_) {
    case MainState::paused:
      main_ = MainState::playing;
      break;
    case MainState::stopped:
      main_ = MainState::playing;
      report_start(*clip_, false);
      break;
    case MainState::playing:
      break;
  }
}

void AudioPlayer::pause() {
  if (is_playing()) report_pause(true);
  if (main_ == MainState::playing) main_ = MainState::paused;
  for (OneShot& s : one_shots()) s.paused = true;
}

void AudioPlayer::resume() {
  if (holds_paused()) report_pause(false);
  if (main_ == MainState::paused) main_ = MainState::playing;
  for (OneShot& s : one_shots()) s.paused = false;
}

void AudioPlayer::stop() {
  main_ = MainState::stopped;
  time_ = 0.0;
  if (one_shots_) one_shots_->clear();
}

bool AudioPlayer::set_time(float seconds) {
  // NaN compares false with everything, so clamping would not catch it and the end test in
  // on_advance would then never be met.
  if (!std::isfinite(seconds)) {
    log().error(
        fmt::format("Refused the playback time {} for the audio player on \"{}\"; it stays at {}.",
                    seconds, object().path(), time()));
    return false;
  }
  // A time past the end lands on the end: 20 s in a 12 s clip becomes 12, and the next advance
  // while playing stops the clip or wraps it.
  time_ = std::clamp(static_cast<double>(seconds), 0.0, clip_ ? clip_->length : 0.0);
  return true;
}

bool AudioPlayer::is_playing() const {
  if (main_ == MainState::playing) return true;
  const std::span<OneShot> shots = one_shots();
  return std::any_of(shots.begin(), shots.end(), [](const OneShot& s) { return !s.paused; });
}

bool AudioPlayer::play_once(SoundClipPtr clip) {
  if (!clip) {
    log().error(
        fmt::format("The audio player on \"{}\" was asked to play no clip once.", object().path()));
    return false;
  }
  // Taken before the move below, which leaves `clip` null.
  const SoundClip& started = *clip;
  if (!one_shots_) one_shots_ = std::make_unique<std::vector<OneShot>>();
  one_shots_->push_back(OneShot{std::move(clip), 0.0, false});
  report_start(started, true);
  return true;
}

void AudioPlayer::report_start(const SoundClip& clip, bool one_shot) {
  world().notify([&](WorldObserver& o) { o.sound_started(*this, clip, one_shot); });
}

void AudioPlayer::on_create() {
  join_advance_phase();
}

void AudioPlayer::on_advance(const Clock& clock) {
  const double dt = clock.real_frame_time();
  if (main_ == MainState::playing && clip_) {
    time_ += dt;
    if (time_ >= clip_->length) {
      if (loop_) {
        // The remainder also handles a frame longer than the clip: at 1.9 s of a 2 s clip, a frame
        // of 4.2 s gives 6.1 and wraps to 0.1.
        time_ = std::fmod(time_, clip_->length);
      } else {
        main_ = MainState::stopped;
        time_ = 0.0;
      }
    }
  }
  // A paused one-shot gains no time, so it stays in the list however long the pause lasts.
  for (OneShot& s : one_shots())
    if (!s.paused) s.time += dt;
  if (one_shots_)
    std::erase_if(*one_shots_, [](const OneShot& s) { return s.time >= s.clip->length; });
}

}  // namespace engine
