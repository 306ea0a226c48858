// The AR overlay: its buttons over the sculptures, the way back to the map, the direction
// arrows and the single-instance rule.
#include "app/ar/ar_overlay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "app/ar/target_bearing.hpp"
#include "tests/app/ar/ar_scene.hpp"
#include "xr/camera_utility.hpp"

namespace {

using namespace artest;

// --- The bearing ----------------------------------------------------------------------------

struct Bearing {
  const char* name;
  engine::Vec3 camera;
  float camera_yaw;  // degrees about world up; 0 looks along +z, 90 along +x
  float camera_pitch;
  engine::Vec3 target;
  float expected;
};

class TargetBearing : public ::testing::TestWithParam<Bearing> {};

TEST_P(TargetBearing, IsTakenFromTheLineOfSightPositiveToTheRight) {
  test::TestWorld w;
  engine::Scene& s = w.start_with([](engine::Scene&) {});
  engine::Transform& camera = s.create_object("Camera").transform();
  const Bearing& c = GetParam();
  camera.set_position(c.camera);
  camera.set_rotation(glm::angleAxis(glm::radians(c.camera_yaw), engine::world_up) *
                      glm::angleAxis(glm::radians(c.camera_pitch), engine::world_right));
  EXPECT_NEAR(app::target_bearing(camera, c.target), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetBearing,
    ::testing::Values(Bearing{"Ahead", {0, 0, 0}, 0, 0, {0, 3, 5}, 0.0f},
                      Bearing{"Right", {0, 0, 0}, 0, 0, {5, 0, 5}, 45.0f},
                      Bearing{"Left", {0, 0, 0}, 0, 0, {-5, -2, 5}, -45.0f},
                      Bearing{"FullRight", {0, 0, 0}, 0, 0, {5, 0, 0}, 90.0f},
                      Bearing{"Behind", {0, 0, 0}, 0, 0, {0, 0, -5}, 180.0f},
                      // Away from the origin the bearing still follows the camera, not the origin.
                      Bearing{"AheadOfAMovedCamera", {10, 0, 0}, 0, 0, {10, 0, 5}, 0.0f},
                      Bearing{"CameraTurnedRight", {0, 0, 0}, 90, 0, {5, 0, 0}, 0.0f},
                      Bearing{"LeftOfATurnedCamera", {0, 0, 0}, 90, 0, {0, 0, 5}, -90.0f},
                      Bearing{"CameraTiltedDownSeesTheSame", {0, 0, 0}, 0, 30, {5, 0, 5}, 45.0f},
                      Bearing{"CameraLookingStraightDown", {0, 0, 0}, 0, 90, {5, 0, 5}, 0.0f},
                      Bearing{"TargetOnTheCamera", {1, 0, 1}, 0, 0, {1, 4, 1}, 0.0f}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(SignedHorizontalAngle, IsZeroForTooShortVectorsAndClampedForParallelOnes) {
  EXPECT_EQ(app::signed_horizontal_angle({0, 0}, {1, 0}), 0.0f);
  EXPECT_EQ(app::signed_horizontal_angle({1e-4f, 0}, {1e-4f, 1e-4f}), 0.0f);  // product < 1e-15
  EXPECT_EQ(app::signed_horizontal_angle({3, 3}, {1, 1}), 0.0f);
  EXPECT_FLOAT_EQ(app::signed_horizontal_angle({0, 1}, {0, -2}), 180.0f);
  EXPECT_NEAR(app::signed_horizontal_angle({1e30f, 0}, {0, -1e30f}), 90.0f, 1e-3f);
}

// --- The direction arrows -------------------------------------------------------------------

// With the default camera (60 degrees vertical, 1080 x 1920) the utility gives about 18
// degrees, so h is about 9 and the threshold about 24 degrees on each side.
engine::Vec3 at_bearing(float degrees) {
  const float r = glm::radians(degrees);
  return {5.0f * std::sin(r), 0.0f, 5.0f * std::cos(r)};
}

struct ArrowSite : Site {
  ArrowSite() {
    auto& target = w.scene().create_object("Target");
    target.transform().set_position(at_bearing(0));
    w.step();
  }
  void aim(float degrees) { object("Target").transform().set_position(at_bearing(degrees)); }
  void target_it() { overlay().Target(engine::Ref<engine::SceneObject>(object("Target"))); }
  std::string arrows() {
    return std::string(shown("Overlay/Left") ? "left" : "") +
           (shown("Overlay/Right") ? "right" : "");
  }
  double threshold() {
    return 0.5 * xr::horizontal_field_of_view(*object("Camera").get<engine::Camera>()) + 15.0;
  }
};

TEST(AROverlayArrows, StayHiddenUntilALiveTargetIsSetAndShowTheSideBeyondTheThreshold) {
  ArrowSite f;
  ASSERT_NEAR(f.threshold(), 24.0, 0.1);
  f.aim(90);
  f.w.step_seconds(3.0);
  EXPECT_EQ(f.arrows(), "");

  struct Case {
    float bearing;
    const char* arrows;
  };
  const float s = static_cast<float>(f.threshold());
  for (const Case c :
       {Case{0, ""}, Case{s + 0.01f, "right"}, Case{s - 0.01f, ""}, Case{-s - 0.01f, "left"},
        Case{-s + 0.01f, ""}, Case{179, "right"}, Case{-179, "left"}}) {
    SCOPED_TRACE(c.bearing);
    f.aim(c.bearing);
    f.w.step_seconds(1.0);  // one evaluation per second of real time
    if (!f.overlay().direction_sequence_started()) f.target_it();  // its first runs at once
    EXPECT_EQ(f.arrows(), c.arrows);
  }
}

TEST(AROverlayArrows, PointAtALocationOnlyOnceItWasFoundAndStillAfterItIsLost) {
  Site f;
  // Turned left, the fountain's sculptures (authored ahead) lie to the right.
  f.object("Camera").transform().set_rotation(
      glm::angleAxis(glm::radians(-90.0f), engine::Vec3{0.0f, 1.0f, 0.0f}));
  f.overlay().Target(engine::Ref<engine::SceneObject>(f.object("Tracking/Fountain")));
  f.w.step_seconds(3.0);
  EXPECT_FALSE(f.shown("Overlay/Left") || f.shown("Overlay/Right"))
      << "not found yet: where it stands is a guess";
  f.see_fountain(true);
  f.w.step_seconds(1.5);
  EXPECT_TRUE(f.shown("Overlay/Right"));
  f.see_fountain(false);
  f.w.step_seconds(1.5);
  EXPECT_TRUE(f.shown("Overlay/Right")) << "lost, it stays where it was found";
}

TEST(AROverlayArrows, AreReEvaluatedEveryUpdateRateOfRealTimeEvenWhenTimeIsFrozen) {
  ArrowSite f;
  f.w.world.clock().set_time_scale(0.0, f.w.world.log());
  f.aim(-60);
  const double t0 = f.real_time();
  f.target_it();
  EXPECT_EQ(f.arrows(), "left");
  f.aim(0);
  f.step_real_to(t0 + 1.0 - frame);
  EXPECT_EQ(f.arrows(), "left");  // not before the next evaluation
  f.w.step();
  EXPECT_EQ(f.arrows(), "");

  author(f.overlay(), "updateRate", 0.25f);
  f.aim(60);
  f.step_real_to(t0 + 2.0);  // the wait begun at 1 s still lasts its full second
  EXPECT_EQ(f.arrows(), "right");
  f.aim(-60);
  f.step_real_to(t0 + 2.25 - frame);
  EXPECT_EQ(f.arrows(), "right");
  f.w.step();
  EXPECT_EQ(f.arrows(), "left");
}

TEST(AROverlayArrows, StartAtMostOnceAndALaterTargetIsReadAtTheNextEvaluation) {
  ArrowSite f;
  f.overlay().Target({});  // empty: starts nothing
  EXPECT_FALSE(f.overlay().direction_sequence_started());
  f.aim(60);
  f.target_it();
  EXPECT_TRUE(f.overlay().direction_sequence_started());
  EXPECT_EQ(f.arrows(), "right");

  f.aim(-60);
  f.target_it();  // the same target: nothing, not even an evaluation
  EXPECT_EQ(f.arrows(), "right");

  auto& other = f.w.scene().create_object("Other");
  other.transform().set_position(at_bearing(0));
  f.overlay().Target(engine::Ref<engine::SceneObject>(other));
  EXPECT_EQ(f.arrows(), "right");  // no second sequence
  f.w.step_seconds(1.0);
  EXPECT_EQ(f.arrows(), "");
  EXPECT_EQ(f.overlay().Target(), &other);
}

TEST(AROverlayArrows, DisablingTheOverlayEndsTheSequenceForGoodAndLeavesTheArrows) {
  ArrowSite f;
  f.aim(60);
  f.target_it();
  f.overlay().set_enabled(false);
  f.aim(-60);
  f.w.step_seconds(1.0);
  f.overlay().set_enabled(true);
  f.w.step_seconds(3.0);
  EXPECT_EQ(f.arrows(), "right");
  f.overlay().Target({});
  f.target_it();  // the handle is kept: never started again
  EXPECT_EQ(f.arrows(), "right");
}

// A target or camera that is gone hides both arrows; the sequence goes on and follows a new
// target, or the camera's return, at a later evaluation.
class AROverlayArrowsLose : public ::testing::TestWithParam<const char*> {};

TEST_P(AROverlayArrowsLose, HidesBothArrowsAndGoesOnWaiting) {
  ArrowSite f;
  f.aim(60);
  f.target_it();
  ASSERT_EQ(f.arrows(), "right");
  f.object(GetParam()).destroy();
  f.w.step_seconds(1.0);
  EXPECT_EQ(f.arrows(), "");
  EXPECT_EQ(error_count(f.w.log), 0);

  if (std::string(GetParam()) == "Target") {
    auto& next = f.w.scene().create_object("Next");
    next.transform().set_position(at_bearing(-60));
    f.overlay().Target(engine::Ref<engine::SceneObject>(next));
    f.w.step_seconds(1.0);
    EXPECT_EQ(f.arrows(), "left");
  } else {
    f.w.step_seconds(3.0);
    EXPECT_EQ(f.arrows(), "");  // the overlay took its camera on the first frame
  }
}

INSTANTIATE_TEST_SUITE_P(Gone, AROverlayArrowsLose, ::testing::Values("Target", "Camera"));

// --- The buttons over the sculptures --------------------------------------------------------

TEST(AROverlay, PlayHidesTheHintThenPlaysEverySculptureAndPauseAndResetActOnAll) {
  Site f;
  f.find_and_settle();
  ASSERT_TRUE(f.shown("Overlay/Hint"));
  f.button("Play").press();
  EXPECT_FALSE(f.shown("Overlay/Hint"));
  f.w.step();
  for (const char* name : {"Bird", "Fish"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(f.player(name).current_state_name(), "Rest");
    EXPECT_EQ(f.audio(name).one_shot_count(), 1u);
  }

  f.overlay().PauseButton_OnPressed();  // the button itself is disabled while ready
  EXPECT_TRUE(f.sculpt("Bird").IsPaused());
  EXPECT_TRUE(f.sculpt("Fish").IsPaused());

  f.overlay().ResetPositionButton_OnPressed();
  for (const char* name : {"Bird", "Fish"}) {
    EXPECT_EQ(f.player(name).current_state_name(), "Rest");
    EXPECT_EQ(f.sculpt(name).animationStatus, SculptAnimator::ready);
  }

  f.object("Overlay/Hint").set_active(false);
  f.overlay().PlayButton_OnPressed();  // hint hidden already: it only plays
  EXPECT_FALSE(f.shown("Overlay/Hint"));
}

TEST(AROverlay, WithNoSculpturesThePlayButtonOnlyHidesTheHint) {
  SiteOptions o;
  o.sculptures = {};
  Site f(o);
  f.w.step();
  f.overlay().PlayButton_OnPressed();
  f.overlay().PauseButton_OnPressed();
  f.overlay().ResetPositionButton_OnPressed();
  EXPECT_FALSE(f.shown("Overlay/Hint"));
  EXPECT_EQ(error_count(f.w.log), 0);
}

TEST(AROverlay, DisablesBothButtonsOnItsFirstFrame) {
  Site f;
  EXPECT_TRUE(f.button("Play").input_enabled());  // as authored, until the first frame
  f.w.step();
  EXPECT_FALSE(f.button("Play").input_enabled());
  EXPECT_FALSE(f.button("Pause").input_enabled());
}

TEST(AROverlay, APlayButtonWithoutAButtonIsReportedOnceAndTheRestGoesOn) {
  SiteOptions o;
  o.play_has_button = false;
  Site f(o);
  f.find_and_settle();
  EXPECT_EQ(f.w.log.count(LogLevel::error,
                          "AROverlay: `playButton` (\"Overlay/Play\") carries no button."),
            1);
  EXPECT_FALSE(f.button("Pause").input_enabled());
  f.overlay().PlayButton_OnPressed();
  f.w.step_seconds(2.5);
  EXPECT_TRUE(f.button("Pause").input_enabled());  // playing
  EXPECT_EQ(error_count(f.w.log), 1);
}

TEST(AROverlay, ASecondOverlayDestroysItsOwnComponentKeepsItsObjectAndHidesItsArrows) {
  Site f;
  f.w.step();
  engine::Scene& s = f.w.scene();
  auto& second = s.create_object("Second");
  second.set_active(false);
  auto& arrow = s.create_object("Arrow", &second).add<AnimatedArrow>();
  auto& newcomer = second.add<AROverlay>();
  author(newcomer, "leftArrow", static_cast<engine::Component*>(&arrow));
  second.set_active(true);  // comes to life now
  EXPECT_TRUE(newcomer.is_destroyed());
  EXPECT_FALSE(second.is_destroyed());
  EXPECT_FALSE(arrow.object().active_self());
  EXPECT_EQ(AROverlay::instance.get(), &f.overlay());
}

// --- The way back to the map ----------------------------------------------------------------

TEST(AROverlayMap, HidesStopsLogsAndLoadsTheMapAfterFourSecondsBeforeAnyRestartStartsTracking) {
  Site f;
  f.w.world.clock().set_frame_step(1.0 / 60.0, f.w.world.log());
  f.find_and_settle();
  ASSERT_TRUE(f.service().is_tracked(f.fountain()));

  f.button("Map").press();
  // At the press: the AR content is hidden, the loading screen shown and the bar filled by
  // the press frame's own frame time.
  const double press_frame = f.w.world.clock().frame_time();
  EXPECT_FALSE(f.shown("Tracking/Fountain"));
  EXPECT_TRUE(f.shown("Overlay/Loading"));
  EXPECT_FLOAT_EQ(f.object("Overlay/Loading/MapBar").get<engine::ProgressBar>()->value(),
                  static_cast<float>(press_frame / 4.0));

  int stopped_at = 0;
  int logged_at = 0;
  double elapsed = press_frame;  // what the loading sequence has counted
  for (int frames = 1; frames < 400; ++frames) {
    const bool due = elapsed >= 4.0;  // what this frame's resumption finds
    f.w.step();
    if (due) {
      EXPECT_TRUE(f.in_map()) << "frame " << frames;
      break;
    }
    ASSERT_FALSE(f.in_map()) << "frame " << frames;
    elapsed += f.w.world.clock().frame_time();
    if (!stopped_at && !f.service().is_tracking_started()) stopped_at = frames;
    if (!logged_at && f.w.log.contains(LogLevel::info, "Tracking stopped successfully."))
      logged_at = frames;
    EXPECT_EQ(f.overlay().object().find("Loading/MapBar")->get<engine::ProgressBar>()->value(),
              static_cast<float>(std::min(elapsed / 4.0, 1.0)));
    EXPECT_TRUE(f.shown("Overlay/Loading"));
    // The stop's tracking = false starts the recovery, which never gets to start tracking.
    if (stopped_at) {
      EXPECT_FALSE(f.service().is_tracking_started()) << "frame " << frames;
    }
  }
  ASSERT_TRUE(f.in_map());
  EXPECT_EQ(stopped_at, 60);  // 1 s
  EXPECT_EQ(logged_at, 180);  // 3 s
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Restarting tracking..."), 1);
  // The overlay's line, and none from the recovery's own stop.
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Tracking stopped successfully."), 1);
  EXPECT_NEAR(elapsed, 4.0, 1.0 / 60.0);
}

TEST(AROverlayMap, WithoutATrackingServiceStillShowsTheLoadingScreenAndLoadsTheMap) {
  SiteOptions o;
  o.service = false;
  Site f(o);
  f.w.step();
  f.button("Map").press();
  EXPECT_TRUE(f.w.log.contains(
      LogLevel::warning, "AROverlay: there is no location tracking service in the scene to stop."));
  EXPECT_TRUE(f.shown("Overlay/Loading"));
  f.w.step_seconds(4.0 - frame);
  ASSERT_FALSE(f.in_map());
  f.w.step();
  EXPECT_TRUE(f.in_map());
  EXPECT_FALSE(f.w.log.contains(LogLevel::info, "Tracking stopped successfully."));
}

}  // namespace
