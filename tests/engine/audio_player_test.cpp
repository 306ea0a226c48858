// Audio players: play, pause, resume and stop of the main clip, overlapping one-shots, the end
// of a clip, real-time advance, and the refusal of bad values.
#include "engine/playback/audio_player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/binding.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/playback_types.hpp"
#include "tests/support/test_world.hpp"

namespace {

using engine::AudioPlayer;
using engine::LogLevel;
using Journal = std::vector<std::string>;

// Journals each reported start by clip name, with " once" added for one-shots, so tests can tell
// the main clip from overlapping sounds and see that continuing reports nothing.
class SoundWatcher : public engine::WorldObserver {
 public:
  Journal started;
  void sound_started(const AudioPlayer&, const engine::SoundClip& clip, bool one_shot) override {
    started.push_back(clip.name + (one_shot ? " once" : ""));
  }
};

int errors_with(const engine::MemoryLog& log, std::string_view part) {
  int n = 0;
  for (const engine::LogLine& l : log.lines())
    if (l.level == LogLevel::error && l.text.find(part) != std::string::npos) ++n;
  return n;
}

// A player whose main clip lasts 1 s, and a 0.5 s bell for one-shots, at a 0.25 s frame step.
struct Fixture {
  test::TestWorld w;
  SoundWatcher watcher;
  engine::SceneObject* object = nullptr;
  AudioPlayer* audio = nullptr;
  engine::SoundClipPtr song;
  engine::SoundClipPtr bell;

  Fixture() {
    engine::register_playback_types();
    w.world.clock().set_frame_step(0.25, w.world.log());
    w.world.add_observer(watcher);
    // The clips are made before the world starts because the start callback hands the song to the
    // player. The bell stays with the fixture until a test plays it once.
    song = engine::SoundClip::make("Song", 1.0, w.world.log());
    bell = engine::SoundClip::make("Bell", 0.5, w.world.log());
    w.start_with([&](engine::Scene& s) {
      object = &s.create_object("Speaker");
      audio = &object->add<AudioPlayer>();
      audio->set_clip(song);
    });
  }
  // The watcher is destroyed before the world, being declared after it, so it has to be unhooked
  // first.
  ~Fixture() { w.world.remove_observer(watcher); }
};

// Playing begins at once, without waiting for the next step as animation requests do. The fourth
// step reaches the length of 1 s, which stops the clip and puts the time back to 0 instead of
// leaving it at the end.
TEST(AudioPlayer, AMainClipPlaysByRealTimeAndStopsAtItsEndWithTimeZero) {
  Fixture f;
  EXPECT_FALSE(f.audio->is_playing());
  f.audio->play();
  EXPECT_TRUE(f.audio->is_playing());
  EXPECT_EQ(f.watcher.started, (Journal{"Song"}));
  f.w.step(3);
  EXPECT_EQ(f.audio->time(), 0.75f);  // just before the end
  EXPECT_TRUE(f.audio->is_playing());
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.0f);  // at the end
  EXPECT_FALSE(f.audio->is_playing());
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.0f);  // and after
}

TEST(AudioPlayer, ALoopingClipWrapsAndIsReportedOnce) {
  Fixture f;
  f.audio->set_loop(true);
  f.audio->play();
  // Five steps are 1.25 s. A looping clip wraps its time to 0.25, unlike the normalized time of an
  // animation, which grows past 1.
  f.w.step(5);
  EXPECT_TRUE(f.audio->is_playing());
  EXPECT_EQ(f.audio->time(), 0.25f);
  EXPECT_EQ(f.watcher.started.size(), 1u);
}

TEST(AudioPlayer, PauseThenPlayContinuesAndStopThenPlayRestarts) {
  Fixture f;
  f.audio->play();
  f.w.step(2);
  f.audio->pause();
  EXPECT_FALSE(f.audio->is_playing());
  EXPECT_TRUE(f.audio->is_paused());
  f.w.step(2);
  EXPECT_EQ(f.audio->time(), 0.5f);
  // play() on a paused clip goes on from 0.5 and is not a new start. After stop() the time is back
  // at 0, so the same call starts over and is reported again.
  f.audio->play();
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.75f);
  EXPECT_EQ(f.watcher.started, (Journal{"Song"}));  // continuing is no new start

  f.audio->stop();
  EXPECT_EQ(f.audio->time(), 0.0f);
  EXPECT_FALSE(f.audio->is_playing());
  f.audio->play();
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.25f);
  EXPECT_EQ(f.watcher.started, (Journal{"Song", "Song"}));
}

TEST(AudioPlayer, PlayingAPlayingClipLetsItGoOn) {
  Fixture f;
  f.audio->play();
  f.w.step(2);
  f.audio->play();
  EXPECT_EQ(f.audio->time(), 0.5f);
  EXPECT_EQ(f.watcher.started.size(), 1u);
}

TEST(AudioPlayer, ResumeContinuesOnlyWhatPausePaused) {
  Fixture f;
  // resume() has nothing to continue here and must not start the clip, which is where it differs
  // from play().
  f.audio->resume();  // stopped: nothing
  EXPECT_FALSE(f.audio->is_playing());
  f.audio->play();
  f.w.step();
  f.audio->pause();
  f.audio->resume();
  EXPECT_TRUE(f.audio->is_playing());
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.5f);
  EXPECT_EQ(f.watcher.started.size(), 1u);  // resuming is no new start
}

TEST(AudioPlayer, OneShotsOverlapAPlayingClipWithoutDisturbingIt) {
  Fixture f;
  f.audio->play();
  f.w.step();
  ASSERT_TRUE(f.audio->play_once(f.bell));
  f.w.step();
  ASSERT_TRUE(f.audio->play_once(f.bell));
  EXPECT_EQ(f.audio->one_shot_count(), 2u);
  EXPECT_EQ(f.audio->time(), 0.5f);  // the main clip went on
  EXPECT_EQ(f.watcher.started, (Journal{"Song", "Bell once", "Bell once"}));
  // The first bell began at 0.25 s and lasts 0.5 s, so it ends at 0.75 s. The second began at 0.5
  // s and ends at 1 s, in the same step as the song.
  f.w.step();  // the first bell reaches its end
  EXPECT_EQ(f.audio->one_shot_count(), 1u);
  f.w.step();  // the main clip ends; the second bell with it
  EXPECT_EQ(f.audio->one_shot_count(), 0u);
  EXPECT_FALSE(f.audio->is_playing());
}

TEST(AudioPlayer, AOneShotAloneCountsAsPlayingAndPausesAndResumesWithThePlayer) {
  Fixture f;
  f.audio->play_once(f.bell);
  EXPECT_TRUE(f.audio->is_playing());
  f.audio->pause();
  EXPECT_FALSE(f.audio->is_playing());
  // Four steps would be twice the length of the bell. It survives because pausing holds one-shots
  // as well, and it still needs its full two steps after resuming.
  f.w.step(4);
  EXPECT_EQ(f.audio->one_shot_count(), 1u);  // paused, so it did not end
  f.audio->resume();
  EXPECT_TRUE(f.audio->is_playing());
  f.w.step(2);
  EXPECT_EQ(f.audio->one_shot_count(), 0u);

  f.audio->play_once(f.bell);
  f.audio->pause();
  f.audio->play();  // play continues paused one-shots too and starts the main clip
  EXPECT_EQ(f.audio->one_shot_count(), 1u);
  f.audio->stop();  // stop drops them
  EXPECT_EQ(f.audio->one_shot_count(), 0u);
  EXPECT_FALSE(f.audio->is_playing());
}

TEST(AudioPlayer, TimeScaleZeroFreezesAnimationButNotSound) {
  Fixture f;
  engine::AnimationControllerBuilder b(f.w.world.log());
  b.clip("Rest", 1.0).state("Rest", "Rest", true);
  auto& anim = f.object->add<engine::AnimationPlayer>();
  anim.set_controller(b.build());
  f.audio->play();
  // A time scale of 0 stops scaled time, which drives animations. Sound advances by the unscaled
  // frame step, so two steps still add 0.5 s.
  f.w.world.clock().set_time_scale(0.0, f.w.world.log());
  f.w.step(2);
  EXPECT_EQ(anim.normalized_time(), 0.0f);
  EXPECT_EQ(f.audio->time(), 0.5f);
}

TEST(AudioPlayer, DoesNotAdvanceOnAnInactiveObjectOrWhileDisabled) {
  Fixture f;
  f.audio->play();
  // The clip counts as started but gains no time while its object is inactive or the player is
  // disabled. Once both are back on, it plays from where it was, with nothing caught up.
  f.object->set_active(false);
  f.w.step(2);
  EXPECT_EQ(f.audio->time(), 0.0f);
  f.object->set_active(true);
  f.audio->set_enabled(false);
  f.w.step(2);
  EXPECT_EQ(f.audio->time(), 0.0f);
  f.audio->set_enabled(true);
  f.w.step();
  EXPECT_EQ(f.audio->time(), 0.25f);
}

TEST(AudioPlayer, PlaybackTimeIsClampedToTheClipAndANonFiniteOneRefused) {
  Fixture f;
  f.audio->play();
  EXPECT_TRUE(f.audio->set_time(0.5f));
  EXPECT_EQ(f.audio->time(), 0.5f);
  EXPECT_TRUE(f.audio->set_time(-3.0f));
  EXPECT_EQ(f.audio->time(), 0.0f);
  // A time past the end is held at the clip's length of 1 s, even though reaching the end by
  // playing would reset it to 0. Infinity is refused rather than clamped, and the old time is
  // kept.
  EXPECT_TRUE(f.audio->set_time(7.0f));
  EXPECT_EQ(f.audio->time(), 1.0f);
  for (float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(f.audio->set_time(bad));
    EXPECT_EQ(f.audio->time(), 1.0f);
  }
  EXPECT_EQ(errors_with(f.w.log, "Refused the playback time"), 2);
}

TEST(AudioPlayer, StopThenRewindThenPlayStartsFromTheBeginning) {
  Fixture f;
  f.audio->play();
  f.w.step(3);
  f.audio->stop();
  // stop() has already put the time at 0, so rewinding is redundant but must not disturb the
  // following play(), which counts as a second start.
  f.audio->set_time(0.0f);
  f.audio->play();
  EXPECT_EQ(f.audio->time(), 0.0f);
  EXPECT_EQ(f.watcher.started, (Journal{"Song", "Song"}));
}

TEST(AudioPlayer, WithoutAClipPlayIsQuietAndAOneShotOfNoClipIsLogged) {
  Fixture f;
  // Playing with no main clip does nothing and logs nothing. Asking for a one-shot of no clip
  // returns false and logs an error.
  f.audio->set_clip(nullptr);
  f.audio->play();
  EXPECT_FALSE(f.audio->is_playing());
  EXPECT_TRUE(f.w.log.lines().empty());
  EXPECT_FALSE(f.audio->play_once(nullptr));
  EXPECT_EQ(errors_with(f.w.log, "play no clip once"), 1);
  EXPECT_TRUE(f.watcher.started.empty());
}

TEST(AudioPlayer, BindingsCallItsOperationsByName) {
  Fixture f;
  // Play runs before SetTime, so the time is set on a clip that is already playing and stays at
  // 0.75, as no step follows.
  engine::run_bindings(
      {engine::Binding::call(*f.audio, "Play"), engine::Binding::call(*f.audio, "SetTime", 0.75f)},
      f.w.world.log());
  EXPECT_TRUE(f.audio->is_playing());
  EXPECT_EQ(f.audio->time(), 0.75f);
}

// Bad sound lengths are clamped to 1 ms, like clip lengths of animations.
class BadSoundLength : public testing::TestWithParam<double> {};

TEST_P(BadSoundLength, IsClampedToOneMillisecondWithALoggedError) {
  test::TestWorld w;
  const auto clip = engine::SoundClip::make("Hiss", GetParam(), w.world.log());
  EXPECT_EQ(clip->length, engine::min_sound_length);
  EXPECT_EQ(errors_with(w.log, "\"Hiss\""), 1);
}

// Covers the negative infinity where the animation clips use the positive one. Both that and NaN
// have to end up at the minimum length with a single error naming the clip.
INSTANTIATE_TEST_SUITE_P(ZeroNegativeAndNotFinite, BadSoundLength,
                         testing::Values(0.0, -2.0, std::nan(""),
                                         -std::numeric_limits<double>::infinity()));

}  // namespace
