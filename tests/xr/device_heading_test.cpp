// The back camera's heading from a browser's absolute device orientation.
#include "xr/device_heading.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "xr/angles.hpp"

namespace {

struct Case {
  const char* what;
  double alpha, beta, gamma;
  double heading;
};

TEST(DeviceHeading, IsWhereTheBackCameraLooks) {
  const Case cases[] = {
      {"upright, facing north", 0, 90, 0, 0},
      {"upright, turned left a quarter", 90, 90, 0, 270},
      {"upright, facing east", 270, 90, 0, 90},
      {"tilted down towards the ground ahead", 20, 45, 0, 340},
      {"leaning back past upright", 0, 120, 0, 0},
      {"on its side, screen to the west", 0, 0, -90, 90},
      {"flat: its top edge instead", 0, 0, 0, 0},
      {"flat, turned", 30, 1, 0, 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto heading = xr::back_camera_heading(c.alpha, c.beta, c.gamma);
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(xr::wrap_180(*heading - c.heading), 0.0, 1e-6);
    EXPECT_GE(*heading, 0.0);
    EXPECT_LT(*heading, 360.0);
  }
  EXPECT_FALSE(xr::back_camera_heading(std::numeric_limits<double>::quiet_NaN(), 90, 0));
}

}  // namespace
