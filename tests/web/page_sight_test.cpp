// The page localiser's answers restated for where the AR camera stands when the visual source
// takes them: the map stays where the answer put it from the camera that took the frame.
#include "web/page_sight.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <optional>

namespace {

// The pose plinth locate gives for the held-out photo of the fountain.
xr::FramePose fountain_photo() {
  xr::FramePose pose;
  pose.found = true;
  pose.inliers = 391;
  pose.centre = {-14.160158, -3.323065, 0.087025};
  pose.rotation = {0.96272067,  -0.01597722, -0.27002526, -0.27047720, -0.04462040,
                   -0.96169179, 0.00331652,  0.99887624,  -0.04727845};
  return pose;
}

xr::Pose camera(float x, float z, float degrees) {
  return xr::Pose{{x, 1.6f, z}, glm::angleAxis(glm::radians(degrees), engine::Vec3(0, 1, 0))};
}

void expect_same_place(const xr::Pose& a, const xr::Pose& b) {
  EXPECT_LT(glm::distance(a.position, b.position), 1e-4f);
  EXPECT_GT(std::fabs(glm::dot(a.rotation, b.rotation)), 1.0f - 1e-6f);
}

TEST(PageSight, AnAnswerTakenWhereTheCameraStillIsIsUnchanged) {
  const xr::FramePose pose = fountain_photo();
  const xr::FramePose same = web::seen_from(pose, camera(1, 2, 30), camera(1, 2, 30));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(same.centre[i], pose.centre[i], 1e-4);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(same.rotation[i], pose.rotation[i], 1e-5);
  EXPECT_EQ(same.inliers, pose.inliers);
}

TEST(PageSight, TheMapStaysWhereTheFrameSawItWhateverTheCameraDidSince) {
  const xr::FramePose pose = fountain_photo();
  const xr::Pose then = camera(0, 0, 0);
  for (const xr::Pose& now : {camera(0, 0, 15), camera(0.5f, -1, 0), camera(-2, 3, -40)}) {
    expect_same_place(xr::map_in_world(now, web::seen_from(pose, then, now)),
                      xr::map_in_world(then, pose));
  }
}

// Through the localiser: the answer is for the frame sent last, and is taken once.
TEST(PageSight, TheLocaliserRestatesEachAnswerOnceFromTheCameraOfItsFrame) {
  xr::Pose now = camera(0, 0, 0);
  web::PageLocaliser localiser([&] { return std::optional<xr::Pose>(now); });
  const xr::CameraFrame frame;
  EXPECT_FALSE(localiser.locate("maps/a.sitemap", frame).found) << "no answer yet";
  const xr::Pose then = now;
  localiser.sent(then);
  now = camera(0, 0, 20);  // the phone turns while the worker localises
  localiser.answer(fountain_photo());
  const xr::FramePose taken = localiser.locate("maps/a.sitemap", frame);
  ASSERT_TRUE(taken.found);
  expect_same_place(xr::map_in_world(now, taken), xr::map_in_world(then, fountain_photo()));
  EXPECT_FALSE(localiser.locate("maps/a.sitemap", frame).found) << "an answer is taken once";
}

}  // namespace
