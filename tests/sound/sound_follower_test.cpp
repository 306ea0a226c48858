// The app's audio players made audible: voices follow what each player starts, pauses, holds and
// drops.
#include "sound/sound_follower.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/playback/audio_player.hpp"
#include "engine/playback/sound_clip.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Voices as a list of what was asked: "start Bell", "start Bell loop", "pause 1", "go on 1",
// "stop 1".
class VoiceRecord : public sound::VoiceOutput {
 public:
  std::vector<std::string> calls;
  std::uint64_t start(const engine::SoundClip& clip, bool loop) override {
    calls.push_back("start " + clip.name + (loop ? " loop" : ""));
    // Voices are numbered from 1 in the order they start. take() does not reset the count, so
    // numbers stay unique through a test.
    return ++last_;
  }
  void pause(std::uint64_t voice, bool paused) override {
    calls.push_back((paused ? "pause " : "go on ") + std::to_string(voice));
  }
  void stop(std::uint64_t voice) override { calls.push_back("stop " + std::to_string(voice)); }
  // Hands over the calls and leaves the list empty, so each expectation covers only what happened
  // since the one before.
  std::vector<std::string> take() { return std::exchange(calls, {}); }

 private:
  std::uint64_t last_ = 0;
};

// A world with one player and a follower over it. `follower` refers to `w` and `voices`, so it
// must be declared after both. `player` points at a component that belongs to the world's scene
// and is of no use once that scene is gone.
struct Stage {
  test::TestWorld w;
  VoiceRecord voices;
  sound::SoundFollower follower{w.world, voices};
  engine::AudioPlayer* player = nullptr;

  explicit Stage(bool loop = false) {
    w.add_scene("Empty", [](engine::Scene& s) { s.create_object("Nothing"); });
    w.start_with([&](engine::Scene& s) {
      player = &s.create_object("Bell").add<engine::AudioPlayer>();
      player->set_clip(engine::SoundClip::make("Chime", 1.0, w.world.log()));
      player->set_loop(loop);
    });
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      w.step();
      // Runs after the world's step, so it sees the state the players have reached in this frame.
      follower.sync();
    }
  }
};

using Calls = std::vector<std::string>;

TEST(SoundFollower, TheMainClipStartsPausesGoesOnAndStops) {
  Stage s;
  s.player->play();
  s.player->pause();
  s.player->resume();
  // No frame has been stepped yet, so these three calls come straight from the player's actions
  // and not from sync().
  EXPECT_EQ(s.voices.take(), (Calls{"start Chime", "pause 1", "go on 1"}));
  s.step();
  EXPECT_EQ(s.voices.take(), Calls{});
  s.player->stop();  // players do not report a stop: the next frame's look finds it
  s.step();
  EXPECT_EQ(s.voices.take(), Calls{"stop 1"});
  EXPECT_EQ(s.follower.voice_count(), 0u);
}

TEST(SoundFollower, AClipThatPlaysToItsEndStopsThenAndALoopingOneGoesOn) {
  Stage once;
  once.player->play();
  // 59 frames fall short of the clip's second and 61 are past it, so the test does not hang on the
  // exact frame of the end.
  once.step(59);
  EXPECT_EQ(once.voices.take(), Calls{"start Chime"});
  once.step(2);
  EXPECT_EQ(once.voices.take(), Calls{"stop 1"});

  Stage looping(true);
  looping.player->play();
  // Over three lengths of the clip: a loop must neither stop nor start a new voice at each turn.
  looping.step(200);
  EXPECT_EQ(looping.voices.take(), Calls{"start Chime loop"});
}

TEST(SoundFollower, OneShotsOverlapAndGoAsThePlayerDropsThem) {
  Stage s;
  s.player->play_once(engine::SoundClip::make("Gong", 0.5, s.w.world.log()));
  s.step(10);
  s.player->play_once(engine::SoundClip::make("Gong", 0.5, s.w.world.log()));
  EXPECT_EQ(s.voices.take(), (Calls{"start Gong", "start Gong"}));
  // The first has now run 32 frames and the second 22, on either side of the 30 that make half a
  // second; ten more end the second.
  s.step(22);  // the first has run its half second
  EXPECT_EQ(s.voices.take(), Calls{"stop 1"});
  s.step(10);
  EXPECT_EQ(s.voices.take(), Calls{"stop 2"});
}

TEST(SoundFollower, AHiddenPlayerHoldsItsVoicesAndAPausedOneStaysPausedWhenShown) {
  Stage s;
  s.player->set_loop(true);
  s.player->play();
  s.step();
  s.player->object().set_active(false);  // its location lost, say
  s.step();
  s.player->object().set_active(true);
  s.step();
  EXPECT_EQ(s.voices.take(), (Calls{"start Chime loop", "pause 1", "go on 1"}));
  s.player->object().set_active(false);
  s.step();
  s.player->pause();  // paused while hidden: it stays silent when shown again
  s.player->object().set_active(true);
  s.step();
  // Hiding paused the voice already, so the player's own pause adds no second call, and showing it
  // again brings no "go on 1".
  EXPECT_EQ(s.voices.take(), Calls{"pause 1"});
  s.player->resume();
  EXPECT_EQ(s.voices.take(), Calls{"go on 1"});
}

TEST(SoundFollower, ASceneThatGoesTakesItsSoundsWithIt) {
  Stage s;
  s.player->play();
  s.player->play_once(engine::SoundClip::make("Gong", 5.0, s.w.world.log()));
  s.w.world.load_scene(0);
  s.step();
  // The one-shot lasts 5 s and has barely begun, so its stop comes from the scene's going and not
  // from its end.
  EXPECT_EQ(s.voices.take(), (Calls{"start Chime", "start Gong", "stop 1", "stop 2"}));
  EXPECT_EQ(s.follower.voice_count(), 0u);
}

}  // namespace
