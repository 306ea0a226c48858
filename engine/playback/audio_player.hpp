// Audio players: the component that plays a main sound clip, and one-shots over it.
//
// The main clip is stopped, playing or paused, with a playback time within the clip. One-shots
// are independent copies of a clip that overlap the main clip and each other; they can be
// paused with the player and end on their own. In the advance phase of every frame in which the
// player is enabled and its object active, everything that sounds moves on by the real (unscaled)
// frame time, so a time scale of 0 freezes animation but not sound.
//
// Guarantees: the playback time is finite and within [0, clip length]; a non-looping main clip
// that reaches its end stops with its time back at 0; a looping one wraps; a one-shot that
// reaches its end is dropped. sound_started is reported when the main clip starts from stopped
// and when a one-shot starts, never when something resumes.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/playback/sound_clip.hpp"

namespace engine {

class AudioPlayer : public Component {
 public:
  static void describe(TypeBuilder<AudioPlayer>& t);

  /// The main clip, or null.
  const SoundClipPtr& clip() const { return clip_; }
  /// Replaces the main clip; the main clip stops with its time at 0. One-shots go on.
  void set_clip(SoundClipPtr clip);
  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }

  /// A paused player continues (one-shots included); a stopped main clip starts at its playback
  /// time (0 unless set while stopped); a playing one goes on. Without a clip, only paused
  /// one-shots continue.
  void play();
  /// Pauses the main clip and every one-shot that sounds; nothing when nothing sounds.
  void pause();
  /// Continues what pause() paused; nothing otherwise.
  void resume();
  /// Stops the main clip with its time back at 0 and drops every one-shot.
  void stop();

  /// Seconds into the main clip.
  float time() const { return static_cast<float>(time_); }
  /// Moves within the main clip, clamped to [0, length] (0 without a clip); refuses (logged) a
  /// non-finite time.
  bool set_time(float seconds);

  /// The main clip or any one-shot sounds, not paused.
  bool is_playing() const;
  /// The main clip is paused (by pause()).
  bool is_paused() const { return main_ == MainState::paused; }
  /// The main clip sounds (started and neither paused nor stopped since).
  bool is_main_playing() const { return main_ == MainState::playing; }
  /// One-shots that have not ended, sounding or paused.
  std::size_t one_shot_count() const { return one_shots_ ? one_shots_->size() : 0; }

  /// Starts `clip` from its beginning as a one-shot over whatever plays; the main clip is not
  /// disturbed. Refuses (logged) a null clip.
  bool play_once(SoundClipPtr clip);

 protected:
  /// Joins the advance phase.
  void on_create() override;
  void on_advance(const Clock& clock) override;

 private:
  enum class MainState { stopped, playing, paused };
  struct OneShot {
    SoundClipPtr clip;
    double time = 0.0;
    bool paused = false;
  };

  void report_start(const SoundClip& clip, bool one_shot);
  void report_pause(bool paused);
  /// The main clip or a one-shot is paused.
  bool holds_paused() const;

  /// The one-shots, none when there is no list.
  std::span<OneShot> one_shots() const {
    return one_shots_ ? std::span<OneShot>(*one_shots_) : std::span<OneShot>();
  }

  SoundClipPtr clip_;
  bool loop_ = false;
  MainState main_ = MainState::stopped;
  double time_ = 0.0;
  // Most players never sound a one-shot: the list is made by the first.
  std::unique_ptr<std::vector<OneShot>> one_shots_;
};

}  // namespace engine
