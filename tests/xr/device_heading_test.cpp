// The back camera's rotation and heading from a browser's absolute device orientation and the
// screen's orientation angle, in the AR view's frame (x east, y up, z north).
#include "xr/device_heading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xr/angles.hpp"

namespace {

using engine::Vec3;

constexpr float r = 0.70710678f;  // sin 45

struct Case {
  const char* what;
  double alpha, beta, gamma, screen_angle;
  Vec3 forward;  // where the camera looks
  Vec3 up;       // the top of what the screen shows
  double heading;
};

void expect_near(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(DeviceHeading, TheBackCameraLooksWhereThePhonePoints) {
  const Case cases[] = {
      {"upright, facing north", 0, 90, 0, 0, {0, 0, 1}, {0, 1, 0}, 0},
      {"upright, facing east", 270, 90, 0, 0, {1, 0, 0}, {0, 1, 0}, 90},
      {"upright, turned left a quarter", 90, 90, 0, 0, {-1, 0, 0}, {0, 1, 0}, 270},
      {"tilted down towards the ground ahead", 0, 45, 0, 0, {0, -r, r}, {0, r, r}, 0},
      {"leaning back past upright", 0, 120, 0, 0, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}, 0},
      {"upright, twisted about its long edge",
       0,
       90,
       30,
       0,
       {-0.5f, 0, 0.8660254f},
       {0, 1, 0},
       330},
      {"landscape, the screen turned a quarter: its right edge is the top",
       0,
       0,
       -90,
       90,
       {1, 0, 0},
       {0, 1, 0},
       90},
      {"the same pose with the screen upright: rolled on its side",
       0,
       0,
       -90,
       0,
       {1, 0, 0},
       {0, 0, 1},
       90},
      {"landscape the other way", 0, 0, 90, -90, {-1, 0, 0}, {0, 1, 0}, 270},
      {"flat, face up: the top edge's heading", 0, 0, 0, 0, {0, -1, 0}, {0, 0, 1}, 0},
      {"flat, turned", 30, 0, 0, 0, {0, -1, 0}, {-0.5f, 0, 0.8660254f}, 330},
      {"flat in landscape: the screen's top is the phone's right edge",
       0,
       0,
       0,
       90,
       {0, -1, 0},
       {1, 0, 0},
       90},
      {"just west of north", 1, 90, 0, 0, {-0.0174524f, 0, 0.9998477f}, {0, 1, 0}, 359},
      {"just east of north", 359, 90, 0, 0, {0.0174524f, 0, 0.9998477f}, {0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rotation = xr::back_camera_rotation(c.alpha, c.beta, c.gamma, c.screen_angle);
    ASSERT_TRUE(rotation.has_value());
    expect_near(*rotation * engine::world_forward, c.forward, "forward");
    expect_near(*rotation * engine::world_up, c.up, "up");
    const auto heading = xr::back_camera_heading(c.alpha, c.beta, c.gamma, c.screen_angle);
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(xr::wrap_180(*heading - c.heading), 0.0, 1e-4);
    EXPECT_GE(*heading, 0.0);
    EXPECT_LT(*heading, 360.0);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(xr::back_camera_rotation(nan, 90, 0));
  EXPECT_FALSE(xr::back_camera_rotation(0, 90, 0, nan));
  EXPECT_FALSE(xr::back_camera_heading(0, std::numeric_limits<double>::infinity(), 0));
}

// Laid down flat and tipped a little past it, the phone keeps the heading of its top edge: the
// heading that lifts the AR view never spins it as the line of sight passes straight down.
TEST(DeviceHeading, LayingThePhoneFlatKeepsItsHeading) {
  for (double beta : {60.0, 20.0, 5.0, 2.0, 0.5, 0.0, -0.5, -2.0, -5.0, -15.0}) {
    SCOPED_TRACE(beta);
    const auto heading = xr::back_camera_heading(300, beta, 0);
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(xr::wrap_180(*heading - 60.0), 0.0, 1e-3);
  }
}

// The heading replaced, the tilt and roll kept, across north both ways.
TEST(DeviceHeading, AViewTakesAHeadingAndKeepsItsTiltAndRoll) {
  const engine::Quat tilted = *xr::back_camera_rotation(10, 60, 20);  // heading 350
  for (double heading : {10.0, 350.0, 0.0, 180.0, 359.5}) {
    SCOPED_TRACE(heading);
    const engine::Quat turned = xr::with_view_heading(tilted, heading);
    EXPECT_NEAR(xr::wrap_180(xr::view_heading(turned) - heading), 0.0, 1e-3);
    EXPECT_NEAR((turned * engine::world_forward).y, (tilted * engine::world_forward).y, 1e-5f);
    EXPECT_NEAR((turned * engine::world_up).y, (tilted * engine::world_up).y, 1e-5f);
    EXPECT_NEAR((turned * engine::world_right).y, (tilted * engine::world_right).y, 1e-5f);
  }
}

}  // namespace

// A compass heading given apart (for the phone's top edge, as 360 - alpha) gives the camera the
// same heading as the orientation from north would: turned by the screen's angle in landscape
// and by the tilt, where taking it as the camera's would be a quarter turn or more off.
TEST(DeviceHeading, ACompassHeadingGivenApartIsCorrectedLikeAnAlphaFromNorth) {
  struct CompassCase {
    const char* what;
    double compass, beta, gamma, screen_angle;
    double heading;
  };
  const CompassCase cases[] = {
      {"upright portrait, facing east", 90, 90, 0, 0, 90},
      {"upright portrait, facing north-west", 315, 90, 0, 0, 315},
      {"landscape, the top edge north: the camera looks east", 0, 0, -90, 90, 90},
      {"landscape the other way: the camera looks west", 0, 0, 90, -90, 270},
      {"landscape, upside down in the hand", 180, 0, -90, 90, 270},
      {"portrait, twisted about its long edge", 0, 90, 30, 0, 330},
      {"flat on the table, top edge east", 90, 0, 0, 0, 90},
  };
  for (const CompassCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto heading = xr::compass_camera_heading(c.compass, c.beta, c.gamma, c.screen_angle);
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(xr::wrap_180(*heading - c.heading), 0.0, 1e-3);
    const auto from_alpha =
        xr::back_camera_heading(360.0 - c.compass, c.beta, c.gamma, c.screen_angle);
    ASSERT_TRUE(from_alpha.has_value());
    EXPECT_NEAR(xr::wrap_180(*heading - *from_alpha), 0.0, 1e-6);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(xr::compass_camera_heading(nan, 90, 0, 0).has_value());
  EXPECT_FALSE(xr::compass_camera_heading(10, nan, 0, 0).has_value());
}
