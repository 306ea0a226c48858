// The app in a WebXR session: the session's viewer pose moves the AR camera in the site's
// frame, placed there first by the geographic localiser's place for the phone and its compass
// heading, then by a localiser's transform when one comes; the anchors stay in the site's
// frame while the phone steps and turns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ar/target_bearing.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "web/web_app.hpp"
#include "xr/device_heading.hpp"
#include "xr/geo_position.hpp"
#include "xr/session_alignment.hpp"

namespace {

constexpr double no_compass = std::numeric_limits<double>::quiet_NaN();

engine::Quat webxr_yaw(float degrees) {  // WebXR's turn about its up axis: positive is left
  return glm::angleAxis(glm::radians(degrees), engine::world_up);
}

// Ten metres north of the quay, the phone upright and looking south, in a session whose viewer
// starts at the origin of its floor looking along its -z.
struct InASession : testing::Test {
  std::vector<engine::LogLine> console;
  web::WebApp app{PLINTH_CONTENT_DIR, 7, [this](const engine::LogLine& l) { console.push_back(l); },
                  [](const std::string&) {}};
  xr::PositionFix fix;
  engine::SceneObject* quay = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::Vec3 viewer_at{0.0f, 1.6f, 0.0f};
  engine::Quat viewer_turn = engine::identity_rotation();
  double compass = 180.0;

  void SetUp() override {
    app.world().load_scene("OldHarbour");
    for (int frame = 0; frame < 2; ++frame) app.frame(1.0 / 60.0, {1080.0f, 1920.0f});
    ASSERT_TRUE(app.in_ar_scene());
    quay = app.world().scene()->find("ARSession/Quay");
    camera = app.world().scene()->find("ARCamera");
    ASSERT_TRUE(quay && camera);
    fix.position = xr::moved_by({47.09124, -2.44168, 52.5}, {0.0, 10.0, 0.0});
    fix.accuracy = 6.0;
    app.begin_xr_session();
  }
  void frames(int n) {
    for (int frame = 0; frame < n; ++frame) {
      if (frame % 60 == 0) app.on_position(fix);
      app.on_orientation(compass, 90.0, 0.0, true, no_compass);
      if (app.in_xr_session()) app.on_xr_viewer(xr::from_webxr(viewer_at, viewer_turn), 50.0f);
      app.frame(1.0 / 60.0, {1080.0f, 1920.0f});
    }
  }
  float bearing() const {
    return app::target_bearing(camera->transform(), quay->transform().position());
  }
};

TEST_F(InASession, TheViewerPoseMovesTheCameraAndTheQuayStaysInTheSite) {
  frames(60 * 3);
  ASSERT_TRUE(quay->active_self());
  ASSERT_TRUE(app.session_to_site());
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 180.0, 0.5) << "by the compass";
  EXPECT_FLOAT_EQ(engine::Camera::main(*app.world().scene())->vertical_field_of_view(), 50.0f);
  const engine::Vec3 at = quay->transform().position();
  const engine::Vec3 eye = camera->transform().position();
  EXPECT_NEAR(glm::distance(engine::Vec3(at.x, 0.0f, at.z), engine::Vec3(eye.x, 0.0f, eye.z)),
              10.0f, 0.1f);
  EXPECT_NEAR(bearing(), 0.0f, 0.5f);

  // Half a metre to the viewer's right (west, facing south): the quay stays, and is seen to
  // the left by atan(0.5 / 10).
  viewer_at.x += 0.5f;
  frames(2);
  EXPECT_NEAR(camera->transform().position().x - eye.x, -0.5f, 1e-3f);
  EXPECT_LT(glm::distance(quay->transform().position(), at), 1e-3f);
  EXPECT_NEAR(bearing(), -glm::degrees(std::atan(0.5f / 10.0f)), 0.2f);

  // Turned 30 degrees to the left: the quay stays, and is seen 30 degrees to the right.
  viewer_at.x -= 0.5f;
  viewer_turn = webxr_yaw(30.0f);
  frames(2);
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 150.0, 0.1);
  EXPECT_NEAR(bearing(), 30.0f, 0.2f);
  EXPECT_LT(glm::distance(quay->transform().position(), at), 1e-3f);

  // The compass wanders while the session tracks the phone: nothing moves.
  compass = 195.0;
  frames(60 * 2);
  EXPECT_NEAR(bearing(), 30.0f, 0.2f);
  EXPECT_LT(glm::distance(quay->transform().position(), at), 0.05f);
}

// Until something is found the coarse start follows the readings: without a compass, the
// session's own heading; then the compass's.
TEST_F(InASession, UntilFoundTheCoarseStartFollowsTheCompass) {
  for (int frame = 0; frame < 30; ++frame) {
    app.on_position(fix);
    app.on_orientation_lost();
    app.on_xr_viewer(xr::from_webxr(viewer_at, viewer_turn), 50.0f);
    app.frame(1.0 / 60.0, {1080.0f, 1920.0f});
  }
  ASSERT_TRUE(app.session_to_site());
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 0.0, 0.5) << "the session's own";
  frames(2);
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 180.0, 0.5) << "the compass's";
}

// A localiser's transform replaces the coarse one, for good, and the session's end gives the
// camera back to the phone's orientation and its authored field of view.
TEST_F(InASession, ALocalisersTransformHoldsUntilTheSessionEnds) {
  const float authored = engine::Camera::main(*app.world().scene())->vertical_field_of_view();
  frames(60 * 3);
  ASSERT_TRUE(quay->active_self());
  const xr::Pose camera_in_site{{2.0f, 1.5f, 3.0f}, webxr_yaw(90.0f)};
  app.set_session_to_site(
      xr::session_to_site_from(camera_in_site, xr::from_webxr(viewer_at, viewer_turn)));
  frames(1);
  EXPECT_LT(glm::distance(camera->transform().position(), camera_in_site.position), 1e-4f);
  fix.position = xr::moved_by(fix.position, {0.0, 60.0, 0.0});  // a jump, confirmed
  frames(60 * 4);
  EXPECT_LT(glm::distance(camera->transform().position(), camera_in_site.position), 1e-4f);
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()),
              xr::view_heading(camera_in_site.rotation), 0.01);

  app.end_xr_session();
  fix.position = xr::moved_by(fix.position, {0.0, -60.0, 0.0});
  frames(2);
  EXPECT_FALSE(app.in_xr_session());
  EXPECT_FALSE(app.session_to_site());
  EXPECT_FLOAT_EQ(engine::Camera::main(*app.world().scene())->vertical_field_of_view(), authored);
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 180.0, 0.5);
}

TEST(SessionAlignment, TurnsWebXrAxesOverAndComposesPoses) {
  // WebXR's viewer looks along -z; turned a quarter left it looks along -x: west in the site.
  const xr::Pose left = xr::from_webxr({1.0f, 2.0f, 3.0f}, webxr_yaw(90.0f));
  EXPECT_EQ(left.position, engine::Vec3(1.0f, 2.0f, -3.0f));
  EXPECT_NEAR(xr::view_heading(left.rotation), 270.0, 1e-3);
  const xr::Pose nan = xr::from_webxr({}, engine::Quat(std::nanf(""), 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(nan.rotation, engine::identity_rotation());

  const xr::Pose a{{1.0f, 0.0f, 2.0f}, glm::angleAxis(0.7f, glm::normalize(engine::Vec3(1, 2, 3)))};
  const xr::Pose round = xr::compose(a, xr::inverse(a));
  EXPECT_LT(glm::length(round.position), 1e-5f);
  EXPECT_NEAR(std::abs(round.rotation.w), 1.0f, 1e-5f);

  const xr::Pose viewer{{0.5f, 1.6f, -2.0f}, glm::angleAxis(0.3f, engine::world_up)};
  const xr::Pose coarse = xr::coarse_session_to_site(viewer, {10.0f, 1.7f, 20.0f}, 45.0);
  const xr::Pose placed = xr::compose(coarse, viewer);
  EXPECT_LT(glm::distance(placed.position, engine::Vec3(10.0f, 1.7f, 20.0f)), 1e-4f);
  EXPECT_NEAR(xr::view_heading(placed.rotation), 45.0, 1e-3);
  EXPECT_NEAR(glm::length(coarse.rotation * engine::world_up - engine::world_up), 0.0f, 1e-6f);
}

}  // namespace
