// The walking camera: the phone a desktop visitor walks and turns on site, and what it sees.
#include "xr/walking_camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/transform.hpp"
#include "tests/support/test_world.hpp"
#include "xr/ar_location.hpp"

namespace {

using xr::ARLocation;
using xr::WalkingCamera;

struct Site {
  test::TestWorld w;
  WalkingCamera* phone = nullptr;
  ARLocation* quay = nullptr;

  // The phone at eye height at the origin, looking along +z; the quay 5 m ahead.
  explicit Site(engine::Quat authored = engine::identity_rotation()) {
    w.start_with([&](engine::Scene& s) {
      auto& camera = s.create_object("Camera");
      camera.transform().set_pose({0.0f, 1.6f, 0.0f}, authored);
      phone = &camera.add<WalkingCamera>();
      auto& location = s.create_object("Quay");
      location.transform().set_position({0.0f, 0.0f, 5.0f});
      quay = &location.add<ARLocation>();
    });
    w.step();
  }
  engine::Vec3 position() const { return phone->transform().position(); }
};

TEST(WalkingCamera, HeldInputsMoveByRealTimeWhateverTheTimeScale) {
  Site site;
  site.w.world.clock().set_time_scale(0.0, site.w.world.log());
  site.phone->Walk(1.0f);
  site.w.step(60);  // one second of real time at 60 frames a second
  EXPECT_NEAR(site.position().z, 1.4f, 1e-4f);
  EXPECT_NEAR(site.position().y, 1.6f, 1e-6f) << "walking stays at eye height";
  site.phone->Walk(0.0f);
  site.phone->Strafe(-2.0f);  // clamped to full input to the left
  site.w.step(30);
  EXPECT_NEAR(site.position().x, -0.7f, 1e-4f);
  EXPECT_FLOAT_EQ(site.phone->strafe_input(), -1.0f);
}

TEST(WalkingCamera, WalkingFollowsTheHeadingAndTiltNeverTakesItOffTheGround) {
  Site site;
  site.phone->Turn(1.0f);
  site.w.step(60);  // a quarter turn to the right at 90 degrees a second
  site.phone->Turn(0.0f);
  EXPECT_NEAR(site.phone->heading(), 90.0f, 1e-3f);
  site.phone->TiltBy(60.0f);
  site.phone->Walk(1.0f);
  site.w.step(60);
  EXPECT_NEAR(site.position().x, 1.4f, 1e-3f) << "a quarter turn right faces +x";
  EXPECT_NEAR(site.position().z, 0.0f, 1e-3f);
  EXPECT_NEAR(site.position().y, 1.6f, 1e-6f);
  const engine::Vec3 f = site.phone->transform().forward();
  EXPECT_NEAR(f.y, std::sin(glm::radians(60.0f)), 1e-4f) << "positive tilt looks up";
}

TEST(WalkingCamera, TiltStopsAtItsLimitAndHeadingWrapsAround) {
  Site site;
  site.phone->TiltBy(200.0f);
  EXPECT_FLOAT_EQ(site.phone->tilt(), 80.0f);
  site.phone->TiltBy(-500.0f);
  EXPECT_FLOAT_EQ(site.phone->tilt(), -80.0f);
  site.phone->TurnBy(270.0f);
  EXPECT_NEAR(site.phone->heading(), -90.0f, 1e-4f);
}

TEST(WalkingCamera, TakesItsHeadingAndTiltFromTheAuthoredRotation) {
  Site site(glm::angleAxis(glm::radians(-45.0f), engine::world_up));
  EXPECT_NEAR(site.phone->heading(), -45.0f, 1e-3f);
  EXPECT_NEAR(site.phone->tilt(), 0.0f, 1e-3f);
}

TEST(WalkingCamera, RefusesNonFiniteInputsAndKeepsItsPose) {
  Site site;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  site.phone->Walk(0.5f);
  site.phone->Walk(nan);
  site.phone->Turn(inf);
  site.phone->TurnBy(nan);
  site.phone->TiltBy(-inf);
  site.w.step(60);
  EXPECT_FLOAT_EQ(site.phone->walk_input(), 0.5f);
  EXPECT_NEAR(site.position().z, 0.7f, 1e-4f);
  EXPECT_FLOAT_EQ(site.phone->heading(), 0.0f);
  EXPECT_FLOAT_EQ(site.phone->tilt(), 0.0f);
  EXPECT_EQ(site.w.log.lines().size(), 4u);
}

// Where the phone stands and looks, and whether it sees the quay 5 m ahead with the defaults
// (6 m, 30 degrees): the boundaries of distance and angle, the sky and the feet.
struct SightCase {
  const char* what;
  float step_back;  // metres walked back from the origin
  float turn;       // degrees turned to the right
  float tilt;       // degrees up
  bool sees;
};

class WalkingCameraSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(WalkingCameraSight, SeesWithinItsDistanceAndAngle) {
  const SightCase& c = GetParam();
  Site site;
  site.phone->transform().set_position({0.0f, 1.6f, -c.step_back});
  site.phone->TurnBy(c.turn);
  site.phone->TiltBy(c.tilt);
  EXPECT_EQ(site.phone->sees(*site.quay), c.sees) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkingCameraSight,
    ::testing::Values(SightCase{"straight at it, 5 m away", 0.0f, 0.0f, 0.0f, true},
                      SightCase{"just within the distance", 0.99f, 0.0f, 0.0f, true},
                      SightCase{"just beyond the distance", 1.01f, 0.0f, 0.0f, false},
                      SightCase{"just within the angle", 0.0f, 29.9f, 0.0f, true},
                      SightCase{"just beyond the angle", 0.0f, -30.1f, 0.0f, false},
                      SightCase{"turned away", 0.0f, 180.0f, 0.0f, false},
                      SightCase{"at the sky", 0.0f, 0.0f, 45.0f, false},
                      SightCase{"a little down at it", 0.0f, 0.0f, -20.0f, true},
                      SightCase{"standing on it, looking away", -5.0f, 180.0f, 0.0f, true}));

TEST(WalkingCamera, UsesEachLocationsAuthoredSight) {
  Site site;
  site.quay->sightDistance = 4.0f;
  EXPECT_FALSE(site.phone->sees(*site.quay));
  site.quay->sightDistance = 6.0f;
  site.phone->TurnBy(20.0f);
  site.quay->sightAngle = 10.0f;
  EXPECT_FALSE(site.phone->sees(*site.quay));
  EXPECT_NEAR(site.phone->sight_angle(*site.quay), 20.0f, 1e-3f);
  EXPECT_NEAR(site.phone->ground_distance(*site.quay), 5.0f, 1e-5f);
}

}  // namespace
