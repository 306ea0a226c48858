// The XR camera utility's horizontal field-of-view value.
#include "xr/camera_utility.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/camera/camera.hpp"
#include "tests/support/test_world.hpp"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Angles are in degrees. The expected value is measured from the view's centre to its side edge,
// not across the whole width: atan(tan(vertical / 2) * aspect).
struct FovCase {
  float vertical;
  float aspect;
  float expected;
};

TEST(CameraUtility, HorizontalFieldOfViewIsTheArcTangentOfHalfTheVerticalTimesTheAspect) {
  // A vertical angle of 90 has a half-angle tangent of 1, so aspect 2 leaves atan(2), about 63.43
  // degrees.
  const float atan_of_two = static_cast<float>(std::atan(2.0) * 180.0 / std::numbers::pi);
  // The fourth aspect is 1 / tan(30), about 1.732, which cancels the tangent of half of 60 and
  // gives exactly 45.
  const std::vector<FovCase> cases = {
      {90.0f, 1.0f, 45.0f},  // half the vertical angle at a square screen
      {60.0f, 1.0f, 30.0f},
      {90.0f, 2.0f, atan_of_two},
      {60.0f, 1.0f / std::tan(30.0f * std::numbers::pi_v<float> / 180.0f), 45.0f},
      {60.0f, 0.5625f, 17.9917f},  // a 1080 x 1920 portrait screen
      {0.0f, 1.0f, 0.0f},
      {179.99f, 1.0f, 89.995f},
  };
  for (const FovCase& c : cases) {
    EXPECT_NEAR(xr::horizontal_field_of_view(c.vertical, c.aspect), c.expected, 1e-3f)
        << c.vertical << "° at aspect " << c.aspect;
  }
}

TEST(CameraUtility, InputsOutsideTheDomainAreClampedToAFiniteAngle) {
  // NaN or a negative in either input gives 0, and a vertical angle of 180 or more gives 90. With
  // 180 and aspect 0 together, the zero aspect wins.
  const std::vector<FovCase> cases = {
      {kNaN, 1.0f, 0.0f},    {90.0f, kNaN, 0.0f},   {-30.0f, 1.0f, 0.0f},
      {90.0f, -1.0f, 0.0f},  {180.0f, 1.0f, 90.0f}, {kInf, 1.0f, 90.0f},
      {400.0f, 2.0f, 90.0f}, {90.0f, kInf, 90.0f},  {180.0f, 0.0f, 0.0f},
  };
  for (const FovCase& c : cases) {
    const float h = xr::horizontal_field_of_view(c.vertical, c.aspect);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_NEAR(h, c.expected, 1e-3f) << c.vertical << "° at aspect " << c.aspect;
  }
}

TEST(CameraUtility, ForACameraUsesItsFieldOfViewAndTheScreensAspect) {
  test::TestWorld w;
  w.world.set_screen_size({1000.0f, 500.0f});
  w.start_with([](engine::Scene& s) { s.create_object("Camera").add<engine::Camera>(); });
  auto& camera = w.get<engine::Camera>("Camera");
  camera.set_vertical_field_of_view(90.0f);
  EXPECT_FLOAT_EQ(xr::horizontal_field_of_view(camera), xr::horizontal_field_of_view(90.0f, 2.0f));
  // No frame is stepped after the resize, so the result must follow the new screen size at once:
  // aspect falls from 2 to 1.
  w.world.set_screen_size({500.0f, 500.0f});
  EXPECT_NEAR(xr::horizontal_field_of_view(camera), 45.0f, 1e-4f);
}

}  // namespace
