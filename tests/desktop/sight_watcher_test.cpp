// Tracking by walking: when the phone finds a location and loses it, and the lines that say so.
#include "desktop/sight_watcher.hpp"

#include <gtest/gtest.h>

#include "desktop/walking_sight.hpp"
#include "tests/desktop/site_fixture.hpp"

namespace {

using Lines = std::vector<std::string>;

// Where the phone stands and looks, and whether it finds the quay 10 m ahead (12 m, 30 degrees)
// or, having seen it, keeps it (13.2 m, 35 degrees). The quay's origin lies on the ground, 9
// degrees below the line of sight of a phone held level 10 m away.
struct SightCase {
  const char* what;
  float step_back;  // metres back from the origin
  float turn;       // degrees to the right
  float tilt;       // degrees up
  bool seen_before;
  bool in_sight;
};

class WalkingSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(WalkingSight, FindsWithinTheSettingsAndKeepsWithinTheMargins) {
  const SightCase& c = GetParam();
  test::Site site;
  site.phone().set_position({0.0f, 1.6f, -c.step_back});
  site.walker().TurnBy(c.turn);
  site.walker().TiltBy(c.tilt);
  EXPECT_EQ(desktop::in_sight(site.phone(), site.quay(), c.seen_before), c.in_sight) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkingSight,
    ::testing::Values(SightCase{"straight at it", 0.0f, 0.0f, 0.0f, false, true},
                      SightCase{"just within the distance", 1.8f, 0.0f, 0.0f, false, true},
                      SightCase{"just beyond the distance", 2.1f, 0.0f, 0.0f, false, false},
                      SightCase{"beyond it, but seen: within the margin", 3.0f, 0.0f, 0.0f, true,
                                true},
                      SightCase{"beyond the margin too", 3.3f, 0.0f, 0.0f, true, false},
                      SightCase{"just within the angle", 0.0f, 28.0f, 0.0f, false, true},
                      SightCase{"just beyond the angle", 0.0f, -31.0f, 0.0f, false, false},
                      SightCase{"beyond the angle, but seen", 0.0f, 33.0f, 0.0f, true, true},
                      SightCase{"beyond the angle's margin", 0.0f, 36.0f, 0.0f, true, false},
                      SightCase{"at the sky", 0.0f, 0.0f, 40.0f, false, false},
                      SightCase{"turned away", 0.0f, 180.0f, 0.0f, false, false}));

TEST(SightWatcher, SaysOnceWhenThePhoneFindsALocationAndOnceWhenItLosesIt) {
  test::Site site;
  desktop::SightWatcher watcher;
  site.walker().TurnBy(90.0f);
  EXPECT_EQ(watcher.frame(site.w.world), Lines{});
  site.walker().TurnBy(-90.0f);
  EXPECT_EQ(watcher.frame(site.w.world), Lines{"track found Session/Quay"});
  EXPECT_TRUE(watcher.sees(site.quay()));
  EXPECT_EQ(watcher.frame(site.w.world), Lines{});
  site.walker().TurnBy(33.0f);  // within the margin: kept
  EXPECT_EQ(watcher.frame(site.w.world), Lines{});
  site.walker().TurnBy(3.0f);
  EXPECT_EQ(watcher.frame(site.w.world), Lines{"track lost Session/Quay"});
}

TEST(SightWatcher, ForgetsTheLocationsOfASceneThatWentAndSaysNothingWithoutAWalkingCamera) {
  test::Site site;
  desktop::SightWatcher watcher;
  EXPECT_EQ(watcher.frame(site.w.world), Lines{"track found Session/Quay"});
  site.w.world.load_scene(0);
  site.w.step();
  EXPECT_EQ(watcher.frame(site.w.world), Lines{});
  site.w.world.load_scene(1);
  site.w.step();
  EXPECT_EQ(watcher.frame(site.w.world), Lines{"track found Session/Quay"})
      << "a new scene's quay is found afresh";
}

}  // namespace
