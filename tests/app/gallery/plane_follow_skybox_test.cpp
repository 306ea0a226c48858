// The backdrop that follows the camera: which camera it follows, where it stands and which way
// it faces, and what it does without a camera.
#include "app/gallery/plane_follow_skybox.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.hpp"
#include "tests/app/gallery/gallery_fixture.hpp"

namespace {

using app::PlaneFollowSkybox;
using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using gallerytest::GalleryTest;

// Builds a scene of cameras and a backdrop, runs frames, and compares where the backdrop ends up
// with the camera it should be following. The geometry check is shared and takes a signed
// distance, so it serves a backdrop behind the camera as well. It looks the backdrop up by name on
// each call, so the object under test has to be called "Backdrop". Tests also compare the log,
// which separates the cases that must stay silent from the one that must report an error.
class PlaneFollowSkyboxTest : public GalleryTest {
 protected:
  engine::Transform& backdrop() { return w.object("Backdrop").transform(); }

  // The backdrop stands `distance` along the camera's forward axis, its own forward axis
  // pointing back at the camera.
  void expect_in_front_of(const engine::Transform& eye, float distance) {
    const Vec3 expected = eye.position() + eye.forward() * distance;
    EXPECT_NEAR(glm::distance(backdrop().position(), expected), 0.0f, 1e-4f);
    // The direction comes from the two positions rather than from the camera's forward axis, so it
    // still points at the camera when the distance is negative. A distance of zero would leave
    // nothing to normalize, so callers must pass a non-zero one.
    const Vec3 toward_eye = glm::normalize(eye.position() - backdrop().position());
    EXPECT_NEAR(glm::dot(backdrop().forward(), toward_eye), 1.0f, 1e-5f);
  }
};

TEST_F(PlaneFollowSkyboxTest, UnsetItFollowsTheMainCameraEveryFrame) {
  w.start_with([&](engine::Scene& s) {
    auto& cam = s.create_object("Camera");
    cam.transform().set_pose({1.0f, 2.0f, 3.0f},
                             glm::angleAxis(glm::radians(30.0f), engine::world_up));
    add_camera(cam);
    s.create_object("Backdrop").add<PlaneFollowSkybox>();
  });
  w.step();
  auto& eye = w.object("Camera").transform();
  EXPECT_EQ(w.get<PlaneFollowSkybox>("Backdrop").mainCamera.get(),
            &w.get<engine::Camera>("Camera"));
  // The test sets no distance, so 10 is the component's default.
  expect_in_front_of(eye, 10.0f);

  // The second pose changes the position and turns about another axis, so a pose kept from the
  // first frame, or one that ignored pitch, would fail.
  eye.set_pose({-4.0f, 0.0f, 8.0f}, glm::angleAxis(glm::radians(-50.0f), engine::world_right));
  w.step();
  expect_in_front_of(eye, 10.0f);
  EXPECT_TRUE(w.log.lines().empty());
}

TEST_F(PlaneFollowSkyboxTest, AnAuthoredCameraWinsAndADestroyedOneFallsBackOnTheMainCamera) {
  w.start_with([&](engine::Scene& s) {
    add_camera(s.create_object("Main"));
    auto& side = s.create_object("Side");
    side.transform().set_position({50.0f, 0.0f, 0.0f});
    // Fixture cameras are marked main, so the mark is removed here and on "Gone" to leave "Main"
    // as the only camera to fall back on.
    add_camera(side).set_main(false);
    auto& gone = s.create_object("Gone");
    add_camera(gone).set_main(false);
    auto& a = s.create_object("Backdrop").add<PlaneFollowSkybox>();
    a.mainCamera = *side.get<engine::Camera>();
    a.distanceFromCamera = 3.0f;
    auto& b = s.create_object("Other").add<PlaneFollowSkybox>();
    b.mainCamera = *gone.get<engine::Camera>();
  });
  // Destroyed before the first step, so "Other" already holds a dead reference when it first runs.
  w.object("Gone").destroy();
  w.step();
  expect_in_front_of(w.object("Side").transform(), 3.0f);
  EXPECT_EQ(w.get<PlaneFollowSkybox>("Other").mainCamera.get(), &w.get<engine::Camera>("Main"));
}

TEST_F(PlaneFollowSkyboxTest, ANegativeDistancePutsItBehindTheCameraStillFacingIt) {
  w.start_with([&](engine::Scene& s) {
    add_camera(s.create_object("Camera"));
    s.create_object("Backdrop").add<PlaneFollowSkybox>().distanceFromCamera = -4.0f;
  });
  w.step();
  expect_in_front_of(w.object("Camera").transform(), -4.0f);
  // The camera stands at its default pose, so a distance of -4 along its forward axis must give a
  // negative z.
  EXPECT_LT(backdrop().position().z, 0.0f);
}

TEST_F(PlaneFollowSkyboxTest, WithoutAnyCameraItLogsAndStaysWhereItIs) {
  w.start_with([&](engine::Scene& s) {
    auto& o = s.create_object("Backdrop");
    o.transform().set_position({7.0f, 7.0f, 7.0f});
    o.add<PlaneFollowSkybox>();
  });
  // Three frames but one expected line: the error is reported once, not per frame.
  w.step(3);
  EXPECT_EQ(w.log.lines(),
            (std::vector<engine::LogLine>{
                {LogLevel::error,
                 "PlaneFollowSkybox: `mainCamera` is not set and the scene has no main camera, "
                 "so \"Backdrop\" stays where it is."}}));
  EXPECT_EQ(backdrop().position(), Vec3(7.0f));
}

TEST_F(PlaneFollowSkyboxTest, ACameraDestroyedLaterLeavesItWhereItLastStood) {
  w.start_with([&](engine::Scene& s) {
    add_camera(s.create_object("Camera"));
    s.create_object("Backdrop").add<PlaneFollowSkybox>();
  });
  w.step();
  // Copied by value, so later frames can't change what the final position is compared with.
  const Vec3 last = backdrop().position();
  w.object("Camera").destroy();
  w.step(2);
  EXPECT_EQ(backdrop().position(), last);
  // Losing a camera that was already found is silent, unlike never having had one.
  EXPECT_TRUE(w.log.lines().empty());
}

}  // namespace
