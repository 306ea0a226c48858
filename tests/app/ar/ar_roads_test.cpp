// The two roads through an on-site AR scene, end to end and frame by frame: a press of the
// play button, and a loss of tracking with its recovery. The scene: sculptures under an AR
// location, the overlay with its buttons, the tracking recovery and the tracking service.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/ar/ar_scene.hpp"

namespace {

using namespace artest;

std::string buttons(Site& f) {
  auto flags = [&](const char* name) {
    return std::string(f.shown(std::string("Overlay/") + name) ? "shown" : "hidden") +
           (f.button(name).input_enabled() ? "+enabled" : "+disabled");
  };
  return "play " + flags("Play") + ", pause " + flags("Pause");
}

TEST(ArRoads, APlayPress) {
  Site f;
  f.w.step();
  EXPECT_EQ(buttons(f), "play shown+disabled, pause shown+disabled");  // overlay's first frame
  f.find_and_settle();
  ASSERT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::ready);
  EXPECT_EQ(buttons(f), "play shown+enabled, pause hidden+disabled");
  ASSERT_TRUE(f.shown("Overlay/Hint"));

  // 1. The press hides the hint; its own bindings hide play and show pause.
  const double t0 = f.w.time();
  f.button("Play").press();
  EXPECT_FALSE(f.shown("Overlay/Hint"));
  // 2. Every sculpture is reset, and a clip other than the first starts with its sound.
  for (const char* name : {"Bird", "Fish"}) {
    EXPECT_EQ(f.player(name).current_state_name(), "Rest");
    EXPECT_EQ(f.player(name).normalized_time(), 0.0f);
    EXPECT_EQ(f.audio(name).one_shot_count(), 1u);
  }
  f.w.step();
  for (const char* name : {"Bird", "Fish"}) {
    EXPECT_EQ(std::string(f.player(name).current_state_name()).rfind("Dance", 0), 0u);
  }
  // 3. The buttons follow the status: ready, then playing two seconds after the press.
  EXPECT_EQ(buttons(f), "play hidden+enabled, pause shown+disabled");
  f.step_to(t0 + 2.0);
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::playing);
  f.w.step();
  EXPECT_EQ(buttons(f), "play hidden+enabled, pause shown+enabled");
  // 4. One pass of the clip later the status is ended and play is offered again.
  f.step_to(t0 + 3.0 + 2 * frame);
  EXPECT_EQ(f.sculpt("Bird").animationStatus, SculptAnimator::ended);
  EXPECT_EQ(f.w.log.count(LogLevel::info, "Animation ended"), 2);
  f.w.step();
  EXPECT_EQ(buttons(f), "play shown+enabled, pause hidden+disabled");
}

TEST(ArRoads, ATrackingLoss) {
  Site f;
  f.find_and_settle();
  f.button("Play").press();
  f.w.step_seconds(2.5);
  ASSERT_EQ(buttons(f), "play hidden+enabled, pause shown+enabled");

  // The loss: play shown but blocked, pause hidden, the bar at 0, a five-second restart.
  f.see_fountain(false);
  f.w.step();
  const double lost = f.w.time();
  EXPECT_TRUE(f.shown("LoadingBar"));
  EXPECT_EQ(f.slider(), 0.0f);
  EXPECT_TRUE(f.w.log.contains(LogLevel::info, "Restarting tracking..."));
  // The clip ends half a second after the loss (pause disabled); then the AR content is
  // hidden, its sculptures stop updating and playback stays blocked.
  f.step_to(lost + 1.0);
  EXPECT_FALSE(f.shown("Tracking/Fountain"));
  EXPECT_EQ(buttons(f), "play shown+disabled, pause hidden+disabled");
  f.step_to(lost + 2.0);
  EXPECT_FALSE(f.service().is_tracking_started());
  f.see_fountain(true);
  f.step_to(lost + 4.0);
  EXPECT_TRUE(f.w.log.contains(LogLevel::info, "Tracking stopped successfully."));
  EXPECT_TRUE(f.service().is_tracking_started());
  EXPECT_EQ(buttons(f), "play shown+disabled, pause hidden+disabled");

  // Found: the service shows the location again, and the bar fills over two seconds.
  f.w.step();
  const double found = f.w.time();
  EXPECT_TRUE(f.shown("Tracking/Fountain"));
  EXPECT_TRUE(f.shown("LoadingBar"));
  f.step_to(found + 1.0);
  EXPECT_NEAR(f.slider(), 0.5f, 0.01f);
  f.step_to(found + 2.0);
  EXPECT_EQ(f.slider(), 1.0f);
  f.w.step();
  EXPECT_FALSE(f.shown("LoadingBar"));
  // The sculptures run again and set the buttons by their status.
  EXPECT_TRUE(f.button("Play").input_enabled());
  EXPECT_FALSE(f.handler().is_restarting());
}

}  // namespace
