// The gallery's single-sculpture player: its first frame, play, pause and reset with the
// sound, the end-of-pass question, and what it does without its players.
#include "app/gallery/sculpt_gallerie_animator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/registry.hpp"
#include "tests/app/gallery/gallery_fixture.hpp"

namespace {

using app::SculptGallerieAnimator;
using engine::LogLevel;
using gallerytest::GalleryTest;

// States of one second each: "Intro" (the rest state), "YourAnimationName" and "Other".
// Frames are a quarter second.
class SculptGallerieAnimatorTest : public GalleryTest {
 protected:
  // A quarter second is exact in binary, so frame times add up without rounding and a test may
  // compare a time with exactly 1.0f.
  void SetUp() override { w.world.clock().set_frame_step(0.25, w.world.log()); }

  // The clips last one second, so normalized time equals seconds played: two frames give 0.5.
  // Passing false leaves out the state that ResetAnimation rewinds to, but keeps its clip "Main".
  engine::ControllerPtr states(bool with_reset_state = true) {
    engine::AnimationControllerBuilder b(w.world.log());
    b.clip("Intro", 1.0).clip("Main", 1.0).clip("Other", 1.0);
    b.state("Intro", "Intro");
    if (with_reset_state) b.state("YourAnimationName", "Main");
    b.state("Other", "Other").rest("Intro");
    return b.build();
  }

  // "Sculpt" carries the players named by `players` ("animation", "audio") and the component.
  void build(std::vector<std::string> players = {"animation", "audio"},
             bool with_reset_state = true) {
    // This starts the scene without running a frame. The component takes its players and pauses
    // them on its first frame, so each test decides with its own step() when that happens.
    w.start_with([&](engine::Scene& s) {
      auto& o = s.create_object("Sculpt");
      for (const auto& p : players) {
        if (p == "animation")
          o.add<engine::AnimationPlayer>().set_controller(states(with_reset_state));
        if (p == "audio") add_audio(o);
      }
      o.add<SculptGallerieAnimator>();
    });
  }

  SculptGallerieAnimator& prop() { return w.get<SculptGallerieAnimator>("Sculpt"); }
  engine::AnimationPlayer& anim() { return w.get<engine::AnimationPlayer>("Sculpt"); }
  engine::AudioPlayer& audio() { return w.get<engine::AudioPlayer>("Sculpt"); }
};

// The authored references point at another object's players on purpose. After one frame they must
// have been replaced by the players on "Sculpt", and the other object's animation must still run
// at speed 1.
TEST_F(SculptGallerieAnimatorTest, FirstFrameTakesItsOwnPlayersOverTheAuthoredOnesAndPauses) {
  w.start_with([&](engine::Scene& s) {
    auto& elsewhere = s.create_object("Elsewhere");
    add_animation(elsewhere);
    add_audio(elsewhere);
    auto& o = s.create_object("Sculpt");
    add_animation(o);
    add_audio(o);
    auto& p = o.add<SculptGallerieAnimator>();
    p.animator = *elsewhere.get<engine::AnimationPlayer>();
    p.audioSource = *elsewhere.get<engine::AudioPlayer>();
    p.isPlaying = true;
  });
  // The sound has to be running before the first frame, so that is_paused() below shows the
  // component pausing it and not a sound that was never started.
  audio().play();
  w.step();
  EXPECT_EQ(prop().animator.get(), &anim());
  EXPECT_EQ(prop().audioSource.get(), &audio());
  EXPECT_EQ(anim().speed(), 0.0f);
  EXPECT_TRUE(audio().is_paused());
  EXPECT_FALSE(prop().isPlaying);
  EXPECT_EQ(w.get<engine::AnimationPlayer>("Elsewhere").speed(), 1.0f);
  EXPECT_TRUE(w.log.lines().empty());
}

// No step() runs in this test, so the references are still the authored ones and the calls reach
// the players of "Elsewhere".
TEST_F(SculptGallerieAnimatorTest, BeforeTheFirstFrameTheAuthoredPlayersAreDriven) {
  w.start_with([&](engine::Scene& s) {
    auto& elsewhere = s.create_object("Elsewhere");
    add_animation(elsewhere);
    add_audio(elsewhere);
    auto& o = s.create_object("Sculpt");
    add_animation(o);
    add_audio(o);
    auto& with_both = o.add<SculptGallerieAnimator>();
    with_both.animator = *elsewhere.get<engine::AnimationPlayer>();
    with_both.audioSource = *elsewhere.get<engine::AudioPlayer>();
    s.create_object("HalfAuthored").add<SculptGallerieAnimator>().animator =
        *elsewhere.get<engine::AnimationPlayer>();
  });
  auto& elsewhere_anim = w.get<engine::AnimationPlayer>("Elsewhere");
  auto& elsewhere_audio = w.get<engine::AudioPlayer>("Elsewhere");

  // "HalfAuthored" has an animation player but no audio player. Pausing needs both, so the
  // animation keeps its speed of 1.
  auto& half = w.get<SculptGallerieAnimator>("HalfAuthored");
  half.PauseAnimation();  // no audio player authored: nothing
  EXPECT_EQ(elsewhere_anim.speed(), 1.0f);
  EXPECT_FALSE(half.isPlaying);

  prop().PauseAnimation();
  EXPECT_EQ(elsewhere_anim.speed(), 0.0f);
  prop().PlayAnimation();
  EXPECT_EQ(elsewhere_anim.speed(), 1.0f);
  EXPECT_TRUE(elsewhere_audio.is_playing());
  EXPECT_TRUE(prop().isPlaying);
  // The sound on "Sculpt" itself stays silent, because its own players are not taken until the
  // first frame.
  EXPECT_FALSE(audio().is_playing());
}

// The first frame leaves the animation at 0, so two frames of play give 0.5. Three paused frames
// add nothing, and one more frame of play gives 0.75 for the animation and the sound alike, which
// shows that play continues instead of restarting.
TEST_F(SculptGallerieAnimatorTest, PlayAndPauseFreezeAndContinueTheAnimationWithItsSound) {
  build();
  w.step();
  prop().PlayAnimation();
  prop().PlayAnimation();  // again: no harm
  EXPECT_TRUE(prop().isPlaying);
  w.step(2);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.5f);
  EXPECT_TRUE(audio().is_playing());

  prop().PauseAnimation();
  EXPECT_FALSE(prop().isPlaying);
  w.step(3);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.5f);
  EXPECT_TRUE(audio().is_paused());
  EXPECT_FLOAT_EQ(audio().time(), 0.5f);

  prop().PlayAnimation();
  w.step();
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.75f);
  EXPECT_EQ(anim().current_state_name(), "Intro");
  EXPECT_FLOAT_EQ(audio().time(), 0.75f);
}

TEST_F(SculptGallerieAnimatorTest, ResetWhilePlayingRewindsToTheNamedStateAndEndsPaused) {
  build();
  w.step();
  // "Other" is neither the rest state nor the one a reset goes to, so the state name alone shows
  // whether the rewind happened.
  anim().play("Other");
  prop().PlayAnimation();
  w.step(2);
  ASSERT_EQ(anim().current_state_name(), "Other");

  prop().ResetAnimation();
  EXPECT_FALSE(prop().isPlaying);
  EXPECT_EQ(anim().speed(), 0.0f);
  // Neither playing nor paused, with the time at 0, means stopped. A pause would have kept the
  // position reached.
  EXPECT_FALSE(audio().is_playing());
  EXPECT_FALSE(audio().is_paused());
  EXPECT_EQ(audio().time(), 0.0f);
  // The rewind shows once frames have run. The second frame proves that speed 0 holds the new
  // state at its start.
  w.step(2);
  EXPECT_EQ(anim().current_state_name(), "YourAnimationName");
  EXPECT_EQ(anim().normalized_time(), 0.0f);
  EXPECT_EQ(audio().time(), 0.0f);

  // Reset again from the named state, mid-pass.
  prop().PlayAnimation();
  // Two frames bring the named state itself to 0.5. Rewinding to the state that is already current
  // must still go back to 0.
  w.step(2);
  prop().ResetAnimation();
  w.step();
  EXPECT_EQ(anim().current_state_name(), "YourAnimationName");
  EXPECT_EQ(anim().normalized_time(), 0.0f);
  EXPECT_TRUE(w.log.lines().empty());
}

// The missing state costs a warning and the rewind of the animation, nothing more: the flag, the
// speed and the sound end as in a normal reset. The animation stays in "Intro" at the 0.5 it had
// reached.
TEST_F(SculptGallerieAnimatorTest, ResetWithoutTheNamedStateWarnsAndStillRewindsTheSound) {
  build({"animation", "audio"}, /*with_reset_state=*/false);
  w.step();
  prop().PlayAnimation();
  w.step(2);
  prop().ResetAnimation();
  EXPECT_EQ(w.log.lines(),
            (std::vector<engine::LogLine>{
                {LogLevel::warning,
                 "The animation player on \"Sculpt\" has no state \"YourAnimationName\" to rewind "
                 "to; only the sound is rewound."}}));
  EXPECT_FALSE(prop().isPlaying);
  EXPECT_EQ(anim().speed(), 0.0f);
  EXPECT_FALSE(audio().is_playing());
  EXPECT_EQ(audio().time(), 0.0f);
  w.step();
  EXPECT_EQ(anim().current_state_name(), "Intro");
  EXPECT_FLOAT_EQ(anim().normalized_time(), 0.5f);
}

// The limit is inclusive: 0.75 is not finished, 1.0 is. Pausing at 1.25 keeps the answer true,
// since it depends on the time and not on the speed.
TEST_F(SculptGallerieAnimatorTest, APassIsFinishedFromExactlyOneAndStaysSoWhileFrozen) {
  build();
  w.step();
  prop().PlayAnimation();
  w.step(3);
  EXPECT_FALSE(prop().IsAnimationFinished());  // 0.75
  w.step();
  EXPECT_EQ(anim().normalized_time(), 1.0f);
  EXPECT_TRUE(prop().IsAnimationFinished());
  w.step();
  prop().PauseAnimation();
  w.step(4);
  EXPECT_FLOAT_EQ(anim().normalized_time(), 1.25f);
  EXPECT_TRUE(prop().IsAnimationFinished());

  // Not while the base layer blends into another state.
  anim().cross_fade("Other", 1.0f);
  // Applies the requested fade at once, so the blend can be checked without running a frame.
  anim().apply_now();
  ASSERT_TRUE(anim().is_blending());
  EXPECT_FALSE(prop().IsAnimationFinished());
}

TEST_F(SculptGallerieAnimatorTest, WithoutAnAnimationPlayerItLogsOnceAndDoesNothing) {
  // The second case has no players at all, yet it gives the same single error line: the missing
  // audio player is not reported on top of the missing animation player.
  for (const auto& players : {std::vector<std::string>{"audio"}, std::vector<std::string>{}}) {
    w.log.clear();
    build(players);
    w.step();
    EXPECT_EQ(
        w.log.lines(),
        (std::vector<engine::LogLine>{{LogLevel::error,
                                       "The animation player is missing from the scene object "
                                       "\"Sculpt\"."}}));
    // The flag is set by hand to the value a working call would change: true before a pause, false
    // before a play. That it stays put shows that the calls return early.
    prop().isPlaying = true;
    prop().PauseAnimation();
    EXPECT_TRUE(prop().isPlaying);
    prop().isPlaying = false;
    prop().PlayAnimation();
    prop().ResetAnimation();
    EXPECT_FALSE(prop().isPlaying);
    EXPECT_FALSE(prop().IsAnimationFinished());
    if (!players.empty()) {
      EXPECT_FALSE(audio().is_playing());
    }
    // The count is still one, so the calls above added no line of their own.
    EXPECT_EQ(w.log.lines().size(), 1u);
  }
}

// Pause and reset need both players, so the animation keeps running at speed 1 through both calls.
TEST_F(SculptGallerieAnimatorTest, WithoutAnAudioPlayerItLogsAndLeavesTheAnimationRunning) {
  build({"animation"});
  w.step();
  EXPECT_EQ(
      w.log.lines(),
      (std::vector<engine::LogLine>{
          {LogLevel::error, "The audio player is missing from the scene object \"Sculpt\"."}}));
  EXPECT_EQ(anim().speed(), 1.0f);  // never paused
  prop().PauseAnimation();
  prop().ResetAnimation();
  EXPECT_EQ(anim().speed(), 1.0f);
  EXPECT_FALSE(prop().isPlaying);
  // The animation was not paused on the first frame, so that frame counts too: one frame and these
  // three make 1.0.
  w.step(3);
  EXPECT_EQ(anim().current_state_name(), "Intro");
  EXPECT_EQ(anim().normalized_time(), 1.0f);
  EXPECT_TRUE(prop().IsAnimationFinished());  // the animation player alone answers it
}

// The references were taken on the first frame and read as empty once their player is destroyed.
// Play then does nothing without the sound, so the speed stays at the 0 set on the first frame.
TEST_F(SculptGallerieAnimatorTest, APlayerDestroyedLaterCountsAsAbsent) {
  build();
  w.step();
  audio().destroy();
  prop().PlayAnimation();
  EXPECT_FALSE(prop().isPlaying);
  EXPECT_EQ(anim().speed(), 0.0f);
  anim().destroy();
  EXPECT_FALSE(prop().IsAnimationFinished());
  w.step();
  EXPECT_TRUE(w.log.lines().empty());
}

}  // namespace
