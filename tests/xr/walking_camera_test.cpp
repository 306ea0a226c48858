// The walking camera: the phone a desktop visitor walks and turns on site.
#include "xr/walking_camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/transform.hpp"
#include "tests/support/test_world.hpp"

namespace {

using xr::WalkingCamera;

struct Site {
  test::TestWorld w;
  // The scene started in w holds the camera, so this is a borrowed pointer, good only while that
  // scene lives.
  WalkingCamera* phone = nullptr;

  // The phone at eye height at the origin, looking along +z.
  explicit Site(engine::Quat authored = engine::identity_rotation()) {
    w.start_with([&](engine::Scene& s) {
      auto& camera = s.create_object("Camera");
      camera.transform().set_pose({0.0f, 1.6f, 0.0f}, authored);
      phone = &camera.add<WalkingCamera>();
    });
    w.step();
  }
  engine::Vec3 position() const { return phone->transform().position(); }
};

TEST(WalkingCamera, HeldInputsMoveByRealTimeWhateverTheTimeScale) {
  Site site;
  // Scaled time stands still at 0, so the distances below can come only from real time.
  site.w.world.clock().set_time_scale(0.0, site.w.world.log());
  site.phone->Walk(1.0f);
  site.w.step(60);  // one second of real time at 60 frames a second
  EXPECT_NEAR(site.position().z, 1.4f, 1e-4f);
  EXPECT_NEAR(site.position().y, 1.6f, 1e-6f) << "walking stays at eye height";
  site.phone->Walk(0.0f);
  site.phone->Strafe(-2.0f);  // clamped to full input to the left
  site.w.step(30);
  // Half a second at the clamped input: -1 * 1.4 * 0.5 = -0.7; unclamped it would be -1.4.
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
  // The tilt is already 60 degrees when the walk starts: a step along the view itself would give
  // only 1.4 * cos 60 = 0.7 in x and lift y by about 1.2.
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
  // 270 - 360 = -90: the heading reads as a signed angle, so three quarters right is one quarter
  // left.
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
  // A good input goes in first, so the checks tell a refused NaN, which leaves 0.5, from one that
  // resets the input to 0.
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
  // One line for each refused call: Walk, Turn, TurnBy and TiltBy. Anything else logged during the
  // run breaks this count too.
  EXPECT_EQ(site.w.log.lines().size(), 4u);
}

}  // namespace
