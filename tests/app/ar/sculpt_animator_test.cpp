// The sculpture animator: the status and its timeline, the random choice of a clip, pause and
// resume, reset, the explosion and clone entry points, and the overlay's buttons.
#include "app/ar/sculpt_animator.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/ar/ar_scene.hpp"

namespace {

using namespace artest;

bool input(Site& f, const char* button) {
  return f.button(button).input_enabled();
}

TEST(SculptAnimator, TurnsReadyOnlyOnceTheRestStateHasRunPastOnePassAndLeavesTheButtonsTillThen) {
  Site f;
  f.see_fountain(true);
  f.w.step();  // found: the sculptures come to life
  f.w.step();  // their first frame: play shown, pause hidden
  EXPECT_TRUE(f.shown("Overlay/Play"));
  EXPECT_FALSE(f.shown("Overlay/Pause"));
  EXPECT_FALSE(input(f, "Play"));  // the overlay's first frame disabled both

  f.button("Pause").set_input_enabled(true);  // not ready: the sculptures leave it alone
  engine::AnimationPlayer& rest = f.player("Bird");
  while (rest.normalized_time() < 1.0f) {
    EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::not_ready);
    f.w.step();
  }
  ASSERT_EQ(rest.normalized_time(), 1.0f);
  f.w.step();  // the update saw exactly 1: no change
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::not_ready);
  EXPECT_FALSE(input(f, "Play"));
  EXPECT_TRUE(input(f, "Pause"));

  f.w.step();
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::ready);
  EXPECT_TRUE(input(f, "Play"));
  EXPECT_FALSE(input(f, "Pause"));
}

TEST(SculptAnimator, PlayResetsStartsAClipWithItsSoundThenPlaysAtTwoSecondsAndEndsAfterOnePass) {
  Site f;
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  ASSERT_EQ(bird.animationStatus, SculptAnimator::ready);

  const double t0 = f.w.time();
  f.button("Play").press();  // every sculpture of the overlay's list
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ready);
  EXPECT_EQ(f.audio("Bird").one_shot_count(), 1u);
  EXPECT_EQ(f.audio("Fish").one_shot_count(), 1u);
  f.w.step();
  const std::string clip(f.player("Bird").current_state_name());
  EXPECT_NE(clip, "Rest");

  f.step_to(t0 + 2.0 - frame);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ready);
  EXPECT_TRUE(input(f, "Play"));
  EXPECT_FALSE(input(f, "Pause"));
  f.w.step();  // 2 s
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
  EXPECT_EQ(f.sculpt("Fish").animationStatus, SculptAnimator::playing);
  f.w.step();
  EXPECT_TRUE(input(f, "Play"));
  EXPECT_TRUE(input(f, "Pause"));

  // One pass of a dance is 3 s; the status turns once the update sees more than 1.
  f.step_to(t0 + 3.0);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
  EXPECT_EQ(f.player("Bird").current_state_name(), clip);
  f.w.step(2);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ended);
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Animation ended"), 2);  // one per sculpture
  const auto& lines = f.w.log.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].text.rfind(" info : 1.0", 0), 0u)
      << lines[lines.size() - 2].text;
  EXPECT_EQ(lines.back(), (engine::LogLine{LogLevel::info, "Animation ended"}));
}

TEST(SculptAnimator, EndedShowsThePlayButtonAgainAndDisablesPause) {
  Site f;
  f.find_and_settle();
  f.button("Play").press();  // as authored: play hidden, pause shown
  EXPECT_FALSE(f.shown("Overlay/Play"));
  EXPECT_TRUE(f.shown("Overlay/Pause"));
  f.w.step_seconds(3.5);
  ASSERT_EQ(f.sculpt("Fish").animationStatus, SculptAnimator::ended);
  EXPECT_TRUE(f.shown("Overlay/Play"));
  EXPECT_FALSE(f.shown("Overlay/Pause"));
  EXPECT_TRUE(input(f, "Play"));
  EXPECT_FALSE(input(f, "Pause"));
}

class PauseWatcher : public engine::WorldObserver {
 public:
  void button_input_changed(const engine::Button& b, bool enabled) override {
    if (b.object().name() == "Pause") changes.push_back(enabled);
  }
  std::vector<bool> changes;
};

TEST(SculptAnimator, PauseStaysLitWhileAnySculpturePlaysThoughAnotherDoesNot) {
  Site f;
  f.find_and_settle();
  // The fish's player is off, so the press leaves it ready while the bird plays.
  f.player("Fish").set_enabled(false);
  PauseWatcher watcher;
  f.w.world.add_observer(watcher);
  const double t0 = f.w.time();
  f.button("Play").press();
  f.step_to(t0 + 2.0 + frame);
  ASSERT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::playing);
  ASSERT_EQ(f.sculpt("Fish").animationStatus, SculptAnimator::ready);
  for (int i = 0; i < 30; ++i) {
    f.w.step();
    EXPECT_TRUE(input(f, "Pause")) << "frame " << i;
  }
  f.w.world.remove_observer(watcher);
  EXPECT_EQ(watcher.changes, (std::vector<bool>{true})) << "lit once, then left alone";
}

// The overlay remembers what it found (every sculpture asks every frame): a sculpture that
// starts playing after a pass found none, and a playing one that goes away, are seen at once.
TEST(SculptAnimator, AnyTargetPlayingSeesStartsAndDestroysAtOnce) {
  Site f;
  f.find_and_settle();
  f.player("Fish").set_enabled(false);
  AROverlay& overlay = f.overlay();
  ASSERT_FALSE(overlay.any_target_playing());
  ASSERT_FALSE(overlay.any_target_playing());
  const double t0 = f.w.time();
  f.button("Play").press();
  f.step_to(t0 + 2.0 + frame);
  ASSERT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::playing);
  EXPECT_TRUE(overlay.any_target_playing());
  f.sculpt("Bird").destroy();
  EXPECT_FALSE(overlay.any_target_playing()) << "the playing one is gone in this same frame";
  f.w.step();
  EXPECT_FALSE(overlay.any_target_playing());
  EXPECT_FALSE(input(f, "Pause"));
}

// The first clip of the list is never chosen; with fewer than two clips nothing starts.
struct Choice {
  int clips;
  std::set<std::string> expected;  // every clip that the plays start
};

class SculptAnimatorChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(SculptAnimatorChoice, PicksEveryClipButTheFirst) {
  SiteOptions o;
  o.clips = GetParam().clips;
  o.sculptures = {"Bird"};
  Site f(o);
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  std::set<std::string> started;
  for (int i = 0; i < 100; ++i) {
    bird.Play();  // status ready: reset, then a fresh choice
    f.w.step();
    const std::string state(f.player("Bird").current_state_name());
    if (state != "Rest") started.insert(state);
  }
  EXPECT_EQ(started, GetParam().expected);
  EXPECT_EQ(f.audio("Bird").one_shot_count(), GetParam().expected.empty() ? 0u : 100u);
  EXPECT_EQ(error_count(f.w.log), 0);
}

INSTANTIATE_TEST_SUITE_P(Clips, SculptAnimatorChoice,
                         ::testing::Values(Choice{1, {}}, Choice{2, {"Dance1"}},
                                           Choice{5, {"Dance1", "Dance2", "Dance3", "Dance4"}}),
                         [](const auto& c) { return std::to_string(c.param.clips) + "Clips"; });

TEST(SculptAnimator, WithASingleClipPlayStillResetsAndTurnsPlayingButStartsNothing) {
  SiteOptions o;
  o.clips = 1;
  Site f(o);
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  f.sculpt("Bird").Play();
  EXPECT_EQ(f.player("Bird").normalized_time(), 0.0f);  // reset to the rest state's start
  f.w.step_seconds(2.0);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
  EXPECT_EQ(f.player("Bird").current_state_name(), "Rest");
  EXPECT_EQ(f.audio("Bird").one_shot_count(), 0u);
}

TEST(SculptAnimator, PlayRefusesToInterruptARunningClipAndResumesAPausedOneWithoutRestart) {
  Site f;
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  engine::AnimationPlayer& p = f.player("Bird");
  bird.Play();
  f.w.step_seconds(2.5);
  ASSERT_EQ(bird.animationStatus, SculptAnimator::playing);
  const std::string clip(p.current_state_name());

  bird.Play();
  EXPECT_TRUE(
      f.w.log.contains(LogLevel::warning, "Already playing an animation, wait for it to end"));
  EXPECT_EQ(p.current_state_name(), clip);
  EXPECT_EQ(f.audio("Bird").one_shot_count(), 1u);

  bird.Pause();
  EXPECT_TRUE(bird.IsPaused());
  EXPECT_FALSE(f.audio("Bird").is_playing());
  const float frozen = p.normalized_time();
  f.w.step(10);
  EXPECT_EQ(p.normalized_time(), frozen);

  f.w.log.clear();
  bird.Play();
  EXPECT_FALSE(bird.IsPaused());
  EXPECT_TRUE(f.audio("Bird").is_playing());
  f.w.step();
  EXPECT_EQ(p.current_state_name(), clip);
  EXPECT_GT(p.normalized_time(), frozen);
  EXPECT_EQ(f.audio("Bird").one_shot_count(), 1u);
  EXPECT_TRUE(f.w.log.lines().empty());
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
}

TEST(SculptAnimator, PlayWhilePausedBeforeTurningPlayingResetsAndResumesTheRestStateOnly) {
  Site f;
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  engine::AnimationPlayer& p = f.player("Bird");
  const double t0 = f.w.time();
  bird.Play();
  f.w.step();
  bird.Pause();
  bird.Play();  // status ready: reset; the frozen rest state only resumes
  EXPECT_FALSE(bird.IsPaused());
  EXPECT_TRUE(f.audio("Bird").is_playing());
  f.w.step();
  EXPECT_EQ(p.current_state_name(), "Rest");
  EXPECT_EQ(f.audio("Bird").one_shot_count(), 1u);

  // The first Play's sequence turns it playing; the rest state is past one pass by then.
  // The second Play's own sequence, a frame later, turns it playing once more, and the next
  // update ends it again.
  f.step_to(t0 + 2.0);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
  f.w.step(2);
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ended);
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Animation ended"), 2);
}

TEST(SculptAnimator, ResetDuringAClipJumpsBackToTheRestPoseWhileTheSoundGoesOn) {
  Site f;
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  const engine::Vec3 home = f.object("Tracking/Fountain/Bird").transform().position();
  const double t0 = f.w.time();
  bird.Play();
  f.w.step_seconds(1.0);
  engine::SceneObject& o = f.object("Tracking/Fountain/Bird");
  o.transform().set_position({7.0f, 1.0f, 2.0f});
  ASSERT_GT(glm::angle(o.transform().local_rotation()), 0.1f);

  bird.ResetPosition();
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ready);
  EXPECT_EQ(o.transform().position(), home);
  EXPECT_EQ(f.player("Bird").current_state_name(), "Rest");
  EXPECT_EQ(f.player("Bird").normalized_time(), 0.0f);
  EXPECT_LT(glm::angle(o.transform().local_rotation()), 1e-4f);
  EXPECT_TRUE(f.audio("Bird").is_playing());

  f.step_to(t0 + 2.0);  // the pending StartPlay still ends
  EXPECT_EQ(bird.animationStatus, SculptAnimator::playing);
}

// ExplodeAfterDelay: with a running player it resets and holds the explosion for 4 s; with a
// disabled one it only reports and makes the sculpture ready.
struct Explosion {
  const char* name;
  bool player_enabled;
  std::vector<std::string> lines;
  double ready_after;  // seconds after the call
};

class SculptAnimatorExplosion : public ::testing::TestWithParam<Explosion> {};

TEST_P(SculptAnimatorExplosion, ReportsResetsAndShowsThePlayButton) {
  Site f;
  f.find_and_settle();
  SculptAnimator& bird = f.sculpt("Bird");
  bird.Play();
  f.w.step_seconds(2.5);
  f.object("Overlay/Play").set_active(false);
  f.object("Overlay/Pause").set_active(true);
  f.player("Bird").set_enabled(GetParam().player_enabled);
  f.w.log.clear();

  const double t0 = f.w.time();
  bird.ExplodeAfterDelay(0.25f);  // before the dance ends
  f.step_to(t0 + GetParam().ready_after - frame);
  EXPECT_FALSE(f.shown("Overlay/Play"));
  f.w.step();
  EXPECT_EQ(bird.animationStatus, SculptAnimator::ready);
  EXPECT_TRUE(f.shown("Overlay/Play"));
  EXPECT_FALSE(f.shown("Overlay/Pause"));
  std::vector<std::string> texts;
  for (const auto& l : f.w.log.lines()) texts.push_back(l.text);
  ASSERT_EQ(texts.size(), GetParam().lines.size());
  EXPECT_EQ(texts[0].rfind(" info : 0.", 0), 0u) << texts[0];  // within the dance's pass
  for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i], GetParam().lines[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Players, SculptAnimatorExplosion,
    ::testing::Values(Explosion{"Running", true, {" info : ", " explosion", " reset"}, 4.25},
                      Explosion{"Disabled", false, {" info : "}, 0.25}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SculptAnimator, CloneOutsideClonesBesideTheParentOrBesideItselfAtTheRoot) {
  Site f;
  f.find_and_settle();
  engine::Scene& s = f.w.scene();
  auto& stand = s.create_object("Stand");
  stand.transform().set_position({3.0f, 1.0f, 2.0f});
  auto& statue = s.create_object("Statue", &stand);
  statue.transform().set_local_position({1.0f, 0.0f, 0.0f});
  statue.transform().set_local_rotation(glm::angleAxis(1.0f, engine::world_up));
  auto& lone = s.create_object("Lone");
  lone.transform().set_position({-4.0f, 0.0f, 1.0f});
  SculptAnimator& bird = f.sculpt("Bird");

  engine::SceneObject* beside_parent = bird.CloneOutside(engine::Ref<engine::SceneObject>(statue));
  ASSERT_NE(beside_parent, nullptr);
  EXPECT_EQ(beside_parent->parent(), nullptr);
  EXPECT_EQ(beside_parent->transform().position(), engine::Vec3(5.0f, 1.0f, 2.0f));
  EXPECT_EQ(beside_parent->transform().rotation(), engine::identity_rotation());

  engine::SceneObject* beside_itself = bird.CloneOutside(engine::Ref<engine::SceneObject>(lone));
  ASSERT_NE(beside_itself, nullptr);
  EXPECT_EQ(beside_itself->parent(), nullptr);
  EXPECT_EQ(beside_itself->transform().position(), engine::Vec3(-2.0f, 0.0f, 1.0f));

  EXPECT_EQ(bird.CloneOutside({}), nullptr);
  EXPECT_TRUE(f.w.log.contains(LogLevel::error,
                               "SculptAnimator: CloneOutside was given no scene object to clone."));
}

TEST(SculptAnimator, WithoutAnOverlayLogsOnceAndStillKeepsItsStatus) {
  SiteOptions o;
  o.overlay = false;
  Site f(o);
  f.find_and_settle();
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::ready);
  f.sculpt("Bird").Play();
  f.w.step_seconds(2.0);
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::playing);
  EXPECT_EQ(f.w.log.count(LogLevel::error,
                          "SculptAnimator: there is no AROverlay `instance` in the scene, so "
                          "\"Tracking/Fountain/Bird\" cannot set the play and pause buttons."),
            1);
}

}  // namespace
