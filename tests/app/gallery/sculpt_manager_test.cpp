// The gallery's sculpture manager: its first frame, the choice of a sculpture, the end of a
// pass, play, pause, reset and quit, and what it reports when the scene lacks something.
#include "app/gallery/sculpt_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/gallery/camera_control.hpp"
#include "engine/core/transform.hpp"
#include "tests/app/gallery/gallery_fixture.hpp"
#include "tests/support/recording.hpp"

namespace {

using app::CameraControl;
using app::SculptManager;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using gallerytest::GalleryTest;

// Away from the origin and turned, so a camera left at its default pose cannot pass for one that
// was put back.
const Vec3 viewpoint{1.0f, 2.0f, -30.0f};
const Quat view_turn = glm::angleAxis(glm::radians(15.0f), engine::world_up);

// Four sculptures under "Gallery": A and B with an animation of one second and a sound of
// three, Bare with a sound only, Silent with an animation only. Frames are a quarter second,
// so a pass ends exactly on the fourth frame of play.
class SculptManagerTest : public GalleryTest {
 protected:
  // The screen size matters to the quit test, which drags a finger and compares positions in
  // pixels.
  void SetUp() override {
    w.world.clock().set_frame_step(0.25, w.world.log());
    w.world.set_screen_size({1000.0f, 2000.0f});
  }

  // `before` runs ahead of the other objects' creation, so what it adds comes first in the scene.
  // `author` runs last and can change the manager's finished fields. The first frame has already
  // run when this returns, so tests begin with the sculptures hidden and Play shown.
  void build(std::function<void(engine::Scene&)> before = {},
             std::function<void(SculptManager&, engine::Scene&)> author = {}) {
    w.start_with([&](engine::Scene& s) {
      if (before) before(s);
      auto& cam = s.create_object("Camera");
      add_camera(cam);
      cam.add<CameraControl>();
      auto& gallery = s.create_object("Gallery");
      auto& a = s.create_object("SculptA", &gallery);
      add_animation(a);
      add_audio(a);
      auto& b = s.create_object("SculptB", &gallery);
      add_animation(b);
      add_audio(b);
      auto& bare = s.create_object("Bare", &gallery);
      add_audio(bare);
      auto& silent = s.create_object("Silent", &gallery);
      add_animation(silent);
      auto& decor_a = s.create_object("DecorA");
      auto& decor_b = s.create_object("DecorB");
      auto& play = s.create_object("PlayButton");
      auto& pause = s.create_object("PauseButton");

      auto& m = s.create_object("Manager").add<SculptManager>();
      m.sculpts = {a, b, bare, silent};
      // The empty middle entry checks that hiding the decor passes over it and still reaches
      // `decor_b`.
      m.decorSculpt = {decor_a, nullptr, decor_b};
      m.sculpt = a;  // replaced on the first frame
      m.cameraPosition = viewpoint;
      m.cameraRotation = view_turn;
      m.playbutton = play;
      m.pausebutton = pause;
      if (author) author(m, s);
    });
    w.step();
  }

  SculptManager& manager() { return w.get<SculptManager>("Manager"); }
  engine::Camera& camera() { return w.get<engine::Camera>("Camera"); }
  engine::SceneObject& obj(const std::string& path) { return w.object(path); }
  engine::SceneObject& sculpture(const std::string& name) { return obj("Gallery/" + name); }
  engine::AnimationPlayer& anim(const std::string& name) {
    return *sculpture(name).get<engine::AnimationPlayer>();
  }
  engine::AudioPlayer& audio(const std::string& name) {
    return *sculpture(name).get<engine::AudioPlayer>();
  }

  /// What the gallery's bindings do: show one sculpture, then tell the manager.
  void choose(const std::string& name) {
    // The sculpture must be active before the manager is told, because OnSculptStateChanged looks
    // through its list for an active one.
    sculpture(name).set_active(true);
    manager().OnSculptStateChanged();
  }
  /// What the play button's bindings do: the manager plays, and swaps Play for Pause.
  void press_play() {
    // The button checks sit in this helper, so every test that plays through it also checks the
    // swap. Cases where play is refused call PlayAnimation directly.
    manager().PlayAnimation();
    EXPECT_FALSE(play_shown());
    EXPECT_TRUE(pause_shown());
  }

  bool play_shown() { return obj("PlayButton").active_self(); }
  bool pause_shown() { return obj("PauseButton").active_self(); }

  void expect_camera_at_viewpoint() {
    const engine::Transform& t = camera().transform();
    EXPECT_NEAR(glm::distance(t.position(), viewpoint), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so a dot product of 1 or -1 both mean
    // that the turn matches.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), view_turn)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera().orthographic_size(), 15.0f);
  }
};

// Two sizes follow each other within the first frame. The manager's first-frame work sets 15,
// which the probe records because it updates first, and by the end of the frame the gestures have
// set 25.
TEST_F(SculptManagerTest, FirstFrameHidesEverySculptureAndTheGesturesThenSetTheirSize) {
  std::vector<float> sizes_seen_by_first_update;
  build(
      [&](engine::Scene& s) {
        // Updated before every other component, so it sees the camera as the first-frame hooks
        // left it.
        auto& probe = s.create_object("Probe").add<test::Recording>();
        probe.when_updated = [&](test::Recording&) {
          if (auto* c = engine::Camera::main(w.scene()))
            sizes_seen_by_first_update.push_back(c->orthographic_size());
        };
        // A second camera, not the main one, authored as `cam`: the manager takes the main one.
        add_camera(s.create_object("Spare")).set_main(false);
      },
      [](SculptManager& m, engine::Scene& s) {
        m.cam = engine::Ref<engine::Camera>(s.find("Spare")->get<engine::Camera>());
      });
  // The authored `cam` was the spare camera, so this shows it replaced by the main one. The
  // spare's position, checked below, stays untouched.
  EXPECT_EQ(manager().cam.get(), &camera());
  for (const char* name : {"SculptA", "SculptB", "Bare", "Silent"})
    EXPECT_FALSE(sculpture(name).active_self()) << name;
  // The build authored SculptA here. It is cleared along with the hiding, and having no sculpture
  // chosen at this point is not logged as an error.
  EXPECT_TRUE(manager().sculpt.empty());
  EXPECT_EQ(sizes_seen_by_first_update, std::vector<float>{15.0f});
  EXPECT_NEAR(glm::distance(camera().transform().position(), viewpoint), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(camera().orthographic_size(), 25.0f);  // the gestures' size, once
  EXPECT_TRUE(CameraControl::instance->sculpt.empty());
  EXPECT_EQ(w.object("Spare").transform().position(), Vec3(0.0f));
  EXPECT_TRUE(play_shown());  // Pause, authored shown, gives Play its place
  EXPECT_FALSE(pause_shown());
  EXPECT_TRUE(w.log.lines().empty());

  // Every later choice sets 15 again.
  choose("SculptB");
  EXPECT_FLOAT_EQ(camera().orthographic_size(), 15.0f);
}

TEST_F(SculptManagerTest, ChoosingASculptureResetsTheCameraAndHandsItToTheGestures) {
  build();
  // The camera and the buttons are first put in a state the choice must undo. Otherwise the checks
  // would pass on what the first frame left behind.
  camera().transform().set_pose({9.0f, 9.0f, 9.0f}, engine::identity_rotation());
  camera().set_orthographic_size(40.0f);
  obj("PlayButton").set_active(false);
  obj("PauseButton").set_active(true);

  choose("SculptB");
  expect_camera_at_viewpoint();
  EXPECT_EQ(manager().sculpt.get(), &sculpture("SculptB"));
  EXPECT_EQ(CameraControl::instance->sculpt.get(), &sculpture("SculptB"));
  EXPECT_EQ(manager().active_animator(), &anim("SculptB"));
  EXPECT_TRUE(play_shown());
  EXPECT_FALSE(pause_shown());
  EXPECT_FALSE(manager().is_reset());

  // With two shown, the earlier in the list is taken; the other stays visible.
  sculpture("SculptA").set_active(true);
  manager().OnSculptStateChanged();
  EXPECT_EQ(manager().sculpt.get(), &sculpture("SculptA"));
  EXPECT_TRUE(sculpture("SculptB").active_self());
  EXPECT_TRUE(w.log.lines().empty());
}

// The manager's own `sculpt` is emptied, but the buttons stay as they were during play and the
// gestures keep SculptA as their centre. Only the camera is put back, with its size at 15.
TEST_F(SculptManagerTest, AChoiceThatFindsNoSculptureStillResetsTheCameraAndChangesNothingElse) {
  build();
  choose("SculptA");
  obj("PlayButton").set_active(false);
  obj("PauseButton").set_active(true);
  camera().transform().set_position({4.0f, 4.0f, 4.0f});
  camera().set_orthographic_size(7.0f);

  sculpture("SculptA").set_active(false);
  manager().OnSculptStateChanged();
  expect_camera_at_viewpoint();
  EXPECT_TRUE(manager().sculpt.empty());
  EXPECT_FALSE(play_shown());
  EXPECT_TRUE(pause_shown());
  EXPECT_EQ(CameraControl::instance->sculpt.get(), &sculpture("SculptA"));
}

// An update sees the time left by the frame before, and the end is a time strictly above 1. After
// four frames the time is 1.0. The fifth update sees 1.0 and lets the animation run on to 1.25.
// The sixth sees 1.25 and stops it there.
TEST_F(SculptManagerTest, TheEndOfAPassStopsTheAnimationAndShowsThePlayButton) {
  build();
  choose("SculptA");
  press_play();
  w.step(4);
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 1.0f);
  w.step();  // this update saw exactly 1: not yet the end
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 1.25f);
  EXPECT_EQ(anim("SculptA").speed(), 1.0f);
  EXPECT_FALSE(play_shown());
  EXPECT_TRUE(pause_shown());

  w.step();  // the first update above 1
  EXPECT_EQ(anim("SculptA").speed(), 0.0f);
  EXPECT_TRUE(play_shown());
  EXPECT_FALSE(pause_shown());
  EXPECT_TRUE(manager().is_reset());
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 1.25f);
  EXPECT_TRUE(audio("SculptA").is_playing());  // the sound runs on
  // Six frames of a quarter second make 1.5, half of the three-second sound, so the sound outlasts
  // the animation's pass.
  EXPECT_FLOAT_EQ(audio("SculptA").time(), 1.5f);

  // At speed 0 nothing more happens, however far past the end.
  obj("PlayButton").set_active(false);
  w.step(3);
  EXPECT_FALSE(play_shown());
  EXPECT_TRUE(manager().is_reset());
  EXPECT_TRUE(w.log.lines().empty());
}

// The end of a pass is looked for only while the animation's speed is not 0. A time of 1.5 set on
// a frozen player therefore neither raises the flag nor touches the buttons.
TEST_F(SculptManagerTest, WhileFrozenTheUpdateIgnoresATimePastTheEnd) {
  build();
  choose("SculptA");
  manager().PauseAnimation();
  anim("SculptA").play("Dance", -1, 1.5f);
  // Two frames, so that the second update surely sees the 1.5 that the first frame put in place.
  w.step(2);
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 1.5f);
  EXPECT_FALSE(manager().is_reset());
  EXPECT_FALSE(pause_shown());
  obj("PlayButton").set_active(false);
  w.step();
  EXPECT_FALSE(play_shown());
}

TEST_F(SculptManagerTest, PlayAfterTheEndRestartsTheAnimationAndTheSound) {
  build();
  choose("SculptA");
  press_play();
  // Six frames take the pass to its end: the time reaches 1.25 on the fifth, and the sixth update
  // sees it.
  w.step(6);
  ASSERT_TRUE(manager().is_reset());

  press_play();
  EXPECT_EQ(anim("SculptA").speed(), 1.0f);
  EXPECT_TRUE(audio("SculptA").is_playing());
  // The sound was still running at 1.5 when the pass ended, so 0 here means that play restarted it
  // and did not just let it continue.
  EXPECT_EQ(audio("SculptA").time(), 0.0f);
  w.step();
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.25f);
  EXPECT_FLOAT_EQ(audio("SculptA").time(), 0.25f);
  // One frame is enough for the flag to be down after a restart. Playing after a reset from the
  // end takes two, as a later test shows.
  EXPECT_FALSE(manager().is_reset());

  // And the new pass ends like the first.
  w.step(5);
  // With the frame above, these five make six again, the same length as the first pass.
  EXPECT_EQ(anim("SculptA").speed(), 0.0f);
  EXPECT_TRUE(manager().is_reset());
  EXPECT_TRUE(play_shown());
}

// Play restarts only after the end of a pass. Here both stop at 0.5, hold it for three frames, and
// go on to 0.75 together on the next frame of play.
TEST_F(SculptManagerTest, PlayAfterAPauseInMidPassContinuesBoth) {
  build();
  choose("SculptA");
  press_play();
  w.step(2);
  manager().PauseAnimation();
  EXPECT_EQ(anim("SculptA").speed(), 0.0f);
  EXPECT_TRUE(audio("SculptA").is_paused());
  w.step(3);
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.5f);
  EXPECT_FLOAT_EQ(audio("SculptA").time(), 0.5f);

  press_play();
  w.step();
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.75f);
  EXPECT_FLOAT_EQ(audio("SculptA").time(), 0.75f);
  EXPECT_TRUE(audio("SculptA").is_playing());
  EXPECT_FALSE(manager().is_reset());
}

TEST_F(SculptManagerTest, ResetFreezesAtTheStartWithTheSoundStoppedAndShowsPlay) {
  build();
  choose("SculptA");
  press_play();
  w.step(2);
  manager().ResetAnimation();
  // One frame lets the rewind show in the player's time. The speed is already 0, so the frame adds
  // nothing to it.
  w.step();
  EXPECT_EQ(anim("SculptA").speed(), 0.0f);
  EXPECT_EQ(anim("SculptA").normalized_time(), 0.0f);
  EXPECT_EQ(anim("SculptA").current_state_name(), "Dance");
  EXPECT_FALSE(audio("SculptA").is_playing());
  EXPECT_FALSE(audio("SculptA").is_paused());
  EXPECT_EQ(audio("SculptA").time(), 0.0f);
  EXPECT_TRUE(play_shown());
  EXPECT_FALSE(pause_shown());
  // is_reset() tells that a pass has reached its end, not that ResetAnimation was called, so a
  // reset in mid-pass leaves it false.
  EXPECT_FALSE(manager().is_reset());

  // Play now starts both from the start.
  press_play();
  w.step();
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.25f);
  EXPECT_FLOAT_EQ(audio("SculptA").time(), 0.25f);
  EXPECT_TRUE(w.log.lines().empty());
}

// The flag raised by the end of the pass survives the reset. After play, the first update sees
// time 0 and keeps the flag, and the animation then moves to 0.25. The second update sees 0.25 and
// clears it.
TEST_F(SculptManagerTest, ResetAfterTheEndStaysEndedUntilPlayRunsOn) {
  build();
  choose("SculptA");
  press_play();
  w.step(6);
  manager().ResetAnimation();
  w.step();
  EXPECT_EQ(anim("SculptA").normalized_time(), 0.0f);
  EXPECT_TRUE(manager().is_reset());

  // From the start there is no pass to restart: play continues, and the flag clears on the
  // first update that sees the time above 0.
  press_play();
  w.step();
  EXPECT_TRUE(manager().is_reset());
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.25f);
  w.step();
  EXPECT_FALSE(manager().is_reset());
  EXPECT_FLOAT_EQ(anim("SculptA").normalized_time(), 0.5f);
}

// One decor is shown and the other already hidden, with an empty entry between them. Both must end
// hidden and nothing may be logged.
TEST_F(SculptManagerTest, QuitPausesHidesAndForgetsTheSculptureAndHidesTheShownDecor) {
  build();
  choose("SculptA");
  press_play();
  w.step(2);
  obj("DecorA").set_active(true);
  obj("DecorB").set_active(false);

  manager().OnQuitButtonClicked();
  EXPECT_EQ(anim("SculptA").speed(), 0.0f);
  EXPECT_TRUE(audio("SculptA").is_paused());
  EXPECT_FALSE(sculpture("SculptA").active_self());
  EXPECT_TRUE(manager().sculpt.empty());
  EXPECT_FALSE(obj("DecorA").active_self());
  EXPECT_FALSE(obj("DecorB").active_self());
  EXPECT_TRUE(play_shown());
  EXPECT_FALSE(pause_shown());
  EXPECT_TRUE(w.log.lines().empty());

  // The gestures still orbit about where the hidden sculpture stands.
  auto& gestures = *CameraControl::instance.get();
  // The gestures keep their reference although the manager has dropped its own, so the hidden
  // sculpture's position still serves as the pivot.
  EXPECT_EQ(gestures.sculpt.get(), &sculpture("SculptA"));
  gestures.ToggleOrbitMode(true);
  const Vec3 pivot = sculpture("SculptA").transform().position();
  // Distance and screen position are taken before the drag, because an orbit has to keep both.
  const float distance = glm::distance(camera().transform().position(), pivot);
  const engine::Vec2 seen = on_screen(camera(), pivot);
  press(1, {500.0f, 500.0f});
  move(1, {560.0f, 530.0f});
  // The camera must really have moved, or the two checks that follow would hold trivially.
  EXPECT_NE(camera().transform().position(), viewpoint);
  EXPECT_NEAR(glm::distance(camera().transform().position(), pivot), distance, 1e-3f);
  EXPECT_NEAR(glm::distance(on_screen(camera(), pivot), seen), 0.0f, 1e-3f);
}

TEST_F(SculptManagerTest, QuitWithoutASculptureLogsOnceAndStillHidesTheDecor) {
  build();
  // DecorB comes after the empty entry in the list, so hiding it shows that the loop goes on past
  // that entry. The single log line shows that the empty entry is not reported.
  obj("DecorB").set_active(true);
  manager().OnQuitButtonClicked();
  EXPECT_EQ(w.log.count(LogLevel::error, "No active sculpt selected."), 1);
  EXPECT_EQ(w.log.lines().size(), 1u);
  EXPECT_FALSE(obj("DecorA").active_self());
  EXPECT_FALSE(obj("DecorB").active_self());
}

TEST_F(SculptManagerTest, WithoutASculptureEveryPlaybackOperationLogsAndChangesNothing) {
  build();
  // The three operations share one signature, so a table of member pointers runs them through the
  // same check. The log is cleared for each, which makes the comparison exact: one line per call.
  for (auto op : {&SculptManager::PlayAnimation, &SculptManager::PauseAnimation,
                  &SculptManager::ResetAnimation}) {
    w.log.clear();
    (manager().*op)();
    EXPECT_EQ(w.log.lines(),
              (std::vector<engine::LogLine>{{LogLevel::error, "No active sculpt selected."}}));
  }
  for (const char* name : {"SculptA", "SculptB"}) {
    // A speed of 1 is what the players started with. The first frame hides the sculptures without
    // freezing their animations.
    EXPECT_EQ(anim(name).speed(), 1.0f);
    EXPECT_FALSE(audio(name).is_playing());
  }
  // Nothing plays, so Play stays where it is and Pause stays hidden.
  EXPECT_TRUE(play_shown());
  EXPECT_FALSE(pause_shown());
}

TEST_F(SculptManagerTest, ASculptureWithoutAnimationPlayerIsReportedAndItsSoundLeftAlone) {
  build();
  choose("Bare");
  EXPECT_EQ(manager().active_animator(), nullptr);
  for (auto op : {&SculptManager::PlayAnimation, &SculptManager::PauseAnimation,
                  &SculptManager::ResetAnimation}) {
    w.log.clear();
    (manager().*op)();
    EXPECT_EQ(
        w.log.lines(),
        (std::vector<engine::LogLine>{
            {LogLevel::error, "The active sculpture \"Gallery/Bare\" has no animation player."}}));
    // The sound stays silent even on play: the missing animation player ends the operation before
    // the sound is reached.
    EXPECT_FALSE(audio("Bare").is_playing());
  }
  w.log.clear();
  // The update runs with a sculpture but no animation player here, and must not repeat the error
  // on every frame.
  w.step(3);
  EXPECT_TRUE(w.log.lines().empty());

  // Reset looks the player up afresh; play keeps to the one taken at the choice.
  auto& late = add_animation(sculpture("Bare"));
  manager().ResetAnimation();
  EXPECT_EQ(late.speed(), 0.0f);
  EXPECT_TRUE(w.log.lines().empty());
  // The player added late was not there at the choice, so play still reports it missing and leaves
  // its speed at the 0 that the reset gave it.
  manager().PlayAnimation();
  EXPECT_EQ(w.log.count(LogLevel::error,
                        "The active sculpture \"Gallery/Bare\" has no animation player."),
            1);
  EXPECT_EQ(late.speed(), 0.0f);
}

// The audio player is optional for the manager: play, pause, reset and quit work on the animation
// alone and log nothing.
TEST_F(SculptManagerTest, ASculptureWithoutSoundPlaysToItsEndQuietly) {
  build();
  choose("Silent");
  press_play();
  w.step(2);
  manager().PauseAnimation();
  press_play();
  // The two frames before the pause and these four make the six that a pass needs to end. The
  // pause does not start the count again.
  w.step(4);
  EXPECT_TRUE(manager().is_reset());
  press_play();
  manager().ResetAnimation();
  manager().OnQuitButtonClicked();
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(SculptManagerTest, MissingCameraButtonsGesturesAndSculpturesAreLoggedNotFatal) {
  w.start_with([&](engine::Scene& s) {
    auto& a = s.create_object("SculptA");
    add_animation(a);
    auto& m = s.create_object("Manager").add<SculptManager>();
    // The empty entry comes first, so the loop over the list has to report it and go on to reach
    // the real sculpture.
    m.sculpts = {nullptr, a};
  });
  w.step();
  EXPECT_TRUE(w.log.contains(LogLevel::error, "SculptManager: entry 0 of `sculpts` is not set."));
  EXPECT_TRUE(w.log.contains(
      LogLevel::error, "SculptManager: there is no main camera to put back at the viewpoint."));
  // Exactly two lines: the missing buttons and gestures are not reported until a sculpture is
  // chosen.
  EXPECT_EQ(w.log.lines().size(), 2u);

  // New faults are reported; the missing camera, reported already, is not again.
  w.log.clear();
  w.object("SculptA").set_active(true);
  w.get<SculptManager>("Manager").OnSculptStateChanged();
  // Comparing the whole list also fixes the order of the reports, and shows that the camera error
  // is not among them.
  EXPECT_EQ(
      w.log.lines(),
      (std::vector<engine::LogLine>{
          {LogLevel::error, "SculptManager: there is no CameraControl to orbit about \"SculptA\"."},
          {LogLevel::error, "SculptManager: `playbutton` is not set."},
          {LogLevel::error, "SculptManager: `pausebutton` is not set."}}));
  // None of the faults stops the choice itself. The sculpture is taken, and pausing it still
  // freezes its animation.
  EXPECT_EQ(w.get<SculptManager>("Manager").sculpt.get(), &w.object("SculptA"));
  w.get<SculptManager>("Manager").PauseAnimation();
  EXPECT_EQ(w.object("SculptA").get<engine::AnimationPlayer>()->speed(), 0.0f);
}

// The camera is authored away from the origin and tilted by 40 degrees, so the checks can only
// pass if the manager moved it to its default viewpoint. Empty lists and unset buttons are not
// logged on the first frame.
TEST_F(SculptManagerTest, AnUnauthoredViewpointLooksStraightAheadFromTheOrigin) {
  w.start_with([&](engine::Scene& s) {
    auto& cam = s.create_object("Camera");
    cam.transform().set_pose({3.0f, 3.0f, 3.0f},
                             glm::angleAxis(glm::radians(40.0f), engine::world_right));
    add_camera(cam);
    s.create_object("Manager").add<SculptManager>();
  });
  w.step();
  EXPECT_EQ(camera().transform().position(), Vec3(0.0f));
  EXPECT_EQ(camera().transform().rotation(), engine::identity_rotation());
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(SculptManagerTest, ASecondManagerGivesUpItsSlotButStillTakesTheCamera) {
  // "Early" is created by the `before` hook, ahead of "Manager", and so holds the slot when the
  // second manager comes to life.
  build([&](engine::Scene& s) { s.create_object("Early").add<SculptManager>(); });
  EXPECT_EQ(SculptManager::instance.get(), &w.get<SculptManager>("Early"));
  // Only the component is gone. The object "Manager" is still found, and asking it for the
  // component gives null.
  EXPECT_EQ(w.object("Manager").get<SculptManager>(), nullptr);
}

}  // namespace
