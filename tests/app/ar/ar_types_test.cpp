// The AR components as authors see them: registered names, settings in declaration order
// with their defaults and headings, bindable operations and required components.
#include "app/ar/ar_types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ar/ar_session_manager.hpp"
#include "tests/app/ar/ar_scene.hpp"
#include "xr/xr_types.hpp"

namespace {

using namespace artest;

// Looks component types up by name in the shared registry and compares what they registered with
// literal expectations. Each row feeds one run of the parameterised test, which turns settings
// into text and compares whole vectors, so a reordered, added or renamed entry fails just as a
// changed default does. Separate tests check the animator's required components and step a scene
// that holds the session manager.
struct Declared {
  const char* type;
  std::vector<std::string> settings;  // "name=default" or "name=default@heading"
  std::vector<std::string> operations;
};

class ArTypes : public ::testing::TestWithParam<Declared> {};

TEST_P(ArTypes, DeclareTheirAuthoredSettingsWithDefaultsAndTheirOperations) {
  // The lookup below reads the shared registry, so registration has to come first. It runs again
  // for each row and must tolerate repeats.
  engine::register_engine_types();
  xr::register_xr_types();
  app::register_ar_types();
  const engine::TypeInfo* info = engine::Registry::shared().find(GetParam().type);
  ASSERT_NE(info, nullptr);
  // A default is whatever a newly created component holds, since describe reads the value from an
  // instance.
  std::unique_ptr<engine::Component> made = info->create();
  std::vector<std::string> settings;
  for (const auto& s : info->settings) {
    if (!s.authored) continue;
    // A setting targetAngleOffset with default 15 under heading AR becomes
    // "targetAngleOffset=15@AR"; without a heading the "@" part is left out.
    std::string text = s.name + "=" + s.describe(*made);
    if (!s.group.empty()) text += "@" + s.group;
    settings.push_back(text);
  }
  EXPECT_EQ(settings, GetParam().settings);
  std::vector<std::string> operations;
  for (const auto& o : info->operations) operations.push_back(o.name);
  EXPECT_EQ(operations, GetParam().operations);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ArTypes,
    ::testing::Values(
        Declared{"SculptAnimator",
                 {"animator=none", "source=none"},
                 {"Play", "Pause", "ResetPosition", "CloneOutside", "ExplodeAfterDelay"}},
        Declared{"AROverlay",
                 {"pauseButton=none", "playButton=none", "LodingScreen=none",
                  "loadingBarSlider=none", "flechePosition=none", "updateRate=1", "targets=[]@AR",
                  "targetAngleOffset=15@AR", "leftArrow=none@UI", "rightArrow=none@UI"},
                 {"Target", "PlayButton_OnPressed", "PauseButton_OnPressed",
                  "ResetPositionButton_OnPressed", "MapButton_OnPressed", "StopTrak"}},
        Declared{"AnimatedArrow", {"direction=(0, 0)", "amplitude=100", "duration=1"}, {}},
        Declared{"ARLocationTrackingHandler", {"loadingBar=none", "loadingBarSlider=none"}, {}},
        Declared{"ARSessionManager", {}, {}}),
    [](const auto& c) { return std::string(c.param.type); });

TEST(ArTypes, TheSculptureAnimatorStartsNotReadyAndNeedsItsPlayers) {
  app::register_ar_types();
  const engine::TypeInfo* info = engine::Registry::shared().find("SculptAnimator");
  ASSERT_NE(info, nullptr);
  // Vector equality also fixes the order: animation player first, then audio player.
  EXPECT_EQ(info->required, (std::vector<std::type_index>{typeid(engine::AnimationPlayer),
                                                          typeid(engine::AudioPlayer)}));
  EXPECT_EQ(SculptAnimator().animationStatus, -1);
}

TEST(ArTypes, TheSessionManagerDoesNothing) {
  Site f;
  f.object("Camera").add<app::ARSessionManager>();
  // One second of frames passes with the component in place; only errors are counted, so a warning
  // would not fail this.
  f.w.step_seconds(1.0);
  EXPECT_EQ(error_count(f.w.log), 0);
}

}  // namespace
