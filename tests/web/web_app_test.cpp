// The app as the browser runs it, on the demo content: it starts at home, clamps its frame
// steps, hands URLs to the page, finds the quay from position fixes and the compass, and turns
// the AR camera with the phone.
#include "web/web_app.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ar/sculpt_animator.hpp"
#include "app/ar/target_bearing.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "xr/device_heading.hpp"
#include "xr/geo_position.hpp"
#include "xr/visual_localiser.hpp"

namespace {

struct Browser {
  std::vector<engine::LogLine> console;
  std::vector<std::string> urls;
  web::WebApp app;

  explicit Browser(const char* content = PLINTH_CONTENT_DIR)
      : app(
            content, 7, [this](const engine::LogLine& l) { console.push_back(l); },
            [this](const std::string& url) { urls.push_back(url); }) {}
  void frames(int n, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) app.frame(seconds, {1080.0f, 1920.0f});
  }
};

TEST(WebApp, StartsAtHomeAndHandsUrlsToThePage) {
  Browser b;
  ASSERT_TRUE(b.app.started());
  EXPECT_EQ(b.app.scene_name(), "Home");
  b.frames(2);
  b.app.world().open_url("mailto:someone@plinth.example");
  EXPECT_EQ(b.urls, std::vector<std::string>{"mailto:someone@plinth.example"});
  EXPECT_EQ(b.app.world().screen_size(), engine::Vec2(1080.0f, 1920.0f));
}

TEST(WebApp, ClampsFrameStepsToWhatAPageCanMean) {
  Browser b;
  b.frames(1, 300.0);  // a tab back from the background
  EXPECT_DOUBLE_EQ(b.app.world().clock().real_time(), web::WebApp::longest_frame);
  b.frames(1, 0.0);
  b.frames(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(b.app.world().clock().real_time(),
                   2 * web::WebApp::longest_frame + web::WebApp::shortest_frame);
  for (const engine::LogLine& l : b.console) EXPECT_NE(l.level, engine::LogLevel::error) << l.text;
}

TEST(WebApp, ACorruptContentFolderIsLoggedAndNothingRuns) {
  Browser b("/nonexistent/content");
  EXPECT_FALSE(b.app.started());
  ASSERT_FALSE(b.console.empty());
  EXPECT_EQ(b.console.front().level, engine::LogLevel::error);
  b.frames(3);
  EXPECT_EQ(b.app.scene_name(), "");
}

TEST(WebApp, TouchesReachTheEngineInScreenPixels) {
  Browser b;
  b.app.on_touches(web::TouchEventKind::start, {{3, 10.0, 20.0}}, {960.0, 2.0});
  b.frames(1);
  ASSERT_EQ(b.app.world().input().touch_count(), 1);
  EXPECT_EQ(b.app.world().input().touch(0).position, engine::Vec2(20.0f, 1880.0f));
}

// Ten metres north of the quay, the phone held upright and looking south: after the settling
// time the quay is found and stands 10 m ahead of the camera, which looks south too.
struct OnTheQuay : testing::Test {
  Browser b;
  xr::PositionFix fix;
  engine::SceneObject* quay = nullptr;
  engine::SceneObject* camera = nullptr;

  void SetUp() override {
    b.app.world().load_scene("OldHarbour");
    b.frames(2);
    ASSERT_EQ(b.app.scene_name(), "OldHarbour");
    ASSERT_TRUE(b.app.in_ar_scene());
    quay = b.app.world().scene()->find("ARSession/Quay");
    camera = b.app.world().scene()->find("ARCamera");
    ASSERT_TRUE(quay && camera);
    fix.position = xr::moved_by({47.09124, -2.44168, 52.5}, {0.0, 10.0, 0.0});
    fix.accuracy = 6.0;
  }
  // Frames at 60 a second with a fix each second and the phone at `alpha` (beta 90: upright).
  void hold(int frames, double alpha, double beta = 90.0) {
    for (int frame = 0; frame < frames; ++frame) {
      if (frame % 60 == 0) b.app.on_position(fix);
      b.app.on_orientation(alpha, beta, 0.0, true, std::numeric_limits<double>::quiet_NaN());
      b.frames(1);
    }
  }
  engine::Vec3 sight() const { return camera->transform().forward(); }
};

TEST_F(OnTheQuay, FindsTheQuayFromFixesAndTheCompass) {
  hold(60 * 3, 180.0);
  EXPECT_TRUE(quay->active_self());
  EXPECT_NEAR(sight().z, -1.0f, 1e-3f) << "the AR camera looks south with the phone";
  const engine::Vec3 eye = camera->transform().position();
  const engine::Vec3 ahead = quay->transform().position() - engine::Vec3(eye.x, 0.0f, eye.z);
  EXPECT_NEAR(ahead.x, 0.0f, 0.05f);
  EXPECT_NEAR(ahead.z, -10.0f, 0.05f);
}

// Turning the phone turns the AR camera by the compass: the quay stays where it stands in the
// world (within what one frame of turning moves it) and moves across the view, to the right as
// the phone turns left; tilting the phone tilts the camera.
TEST_F(OnTheQuay, TurningThePhoneLeavesTheQuayInPlaceAndMovesItAcrossTheView) {
  hold(60 * 3, 180.0);
  ASSERT_TRUE(quay->active_self());
  const engine::Vec3 at = quay->transform().position();
  EXPECT_NEAR(app::target_bearing(camera->transform(), at), 0.0f, 0.5f);
  for (int frame = 0; frame <= 60; ++frame) {  // a sixth of a turn to the left in a second
    hold(1, 180.0 + frame);
    EXPECT_LT(glm::distance(quay->transform().position(), at), 0.5f) << "frame " << frame;
  }
  hold(60 * 3, 240.0);
  EXPECT_LT(glm::distance(quay->transform().position(), at), 0.05f);
  EXPECT_NEAR(app::target_bearing(camera->transform(), at), 60.0f, 0.5f);
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 120.0, 0.5);

  hold(30, 240.0, 70.0);
  EXPECT_NEAR(sight().y, -std::sin(glm::radians(20.0f)), 1e-3f) << "tilted down with the phone";
  EXPECT_LT(glm::distance(quay->transform().position(), at), 0.05f);
}

// Walking on site moves the camera, as on every AR platform, and the anchors stay where they
// were placed: the quay stands still while the phone walks 6 m towards it and turns, the
// sculptures grow nearer, and Play starts them where they stand (the animator keeps the world
// place it saw first).
TEST_F(OnTheQuay, WalkingMovesTheCameraAndPlayLeavesTheSculpturesWhereTheyStand) {
  hold(60 * 3, 180.0);
  ASSERT_TRUE(quay->active_self());
  engine::SceneObject* sailor = b.app.world().scene()->find("ARSession/Quay/Sailor");
  ASSERT_NE(sailor, nullptr);
  auto* animator = sailor->get<Com::quarnik::Sculpts::SculptAnimator>();
  ASSERT_NE(animator, nullptr);
  const engine::Vec3 at = quay->transform().position();
  const engine::Vec3 sailor_at = sailor->transform().position();
  const engine::Vec3 eye = camera->transform().position();
  const auto distance = [&] { return glm::distance(camera->transform().position(), sailor_at); };
  const float far = distance();
  for (int metre = 1; metre <= 6; ++metre) {  // a metre a second towards the quay
    fix.position = xr::moved_by({47.09124, -2.44168, 52.5}, {0.0, 10.0 - metre, 0.0});
    hold(60, 180.0 + 10.0 * (metre % 2));
    EXPECT_LT(glm::distance(quay->transform().position(), at), 0.1f) << "after " << metre << " m";
  }
  hold(60 * 4, 200.0);
  EXPECT_LT(glm::distance(quay->transform().position(), at), 0.1f);
  // Within the hold distance (most of the 6 m accuracy) of the 6 m walked.
  EXPECT_LT(camera->transform().position().z - eye.z, -4.0f) << "the camera walked";
  EXPECT_LT(distance(), far - 3.0f) << "the sculptures came nearer";

  ASSERT_EQ(animator->animationStatus, Com::quarnik::Sculpts::SculptAnimator::ready);
  animator->Play();
  hold(60 * 3, 200.0);
  EXPECT_EQ(animator->animationStatus, Com::quarnik::Sculpts::SculptAnimator::playing);
  EXPECT_LT(glm::distance(sailor->transform().position(), sailor_at), 0.1f);
  EXPECT_LT(distance(), far - 3.0f);
}

// A phone whose browser gives no absolute orientation still tilts the camera, and the sight
// never finds anything without a heading.
TEST_F(OnTheQuay, WithoutACompassNothingIsFoundButTheCameraStillTilts) {
  for (int frame = 0; frame < 60 * 3; ++frame) {
    if (frame % 60 == 0) b.app.on_position(fix);
    b.app.on_orientation(30.0, 60.0, 0.0, false, std::numeric_limits<double>::quiet_NaN());
    b.frames(1);
  }
  EXPECT_FALSE(quay->active_self());
  EXPECT_NEAR(sight().y, -0.5f, 1e-3f);
}

// Safari gives a relative alpha and the top edge's compass heading apart: held in landscape
// with the top edge north, the camera looks east, the quay is found and stands where the
// same phone with an absolute orientation would see it.
TEST_F(OnTheQuay, ACompassHeadingGivenApartTurnsTheCameraByTheScreensAngle) {
  for (int frame = 0; frame < 60 * 3; ++frame) {
    if (frame % 60 == 0) b.app.on_position(fix);
    b.app.on_orientation(37.0, 0.0, -90.0, false, 0.0, 90.0);
    b.frames(1);
  }
  EXPECT_TRUE(quay->active_self());
  EXPECT_NEAR(xr::view_heading(camera->transform().rotation()), 90.0, 0.5);
  EXPECT_NEAR(sight().y, 0.0f, 1e-3f) << "level, as the phone is held";
  EXPECT_NEAR(app::target_bearing(camera->transform(), quay->transform().position()), 90.0f, 1.0f)
      << "the quay, to the south, is on the camera's right";
}

// Outside the AR scenes the orientation moves no camera: the gallery's is the visitor's fingers'.
TEST(WebApp, OnlyTheArScenesCameraFollowsThePhone) {
  Browser b;
  b.app.world().load_scene("Gallery");
  b.frames(2);
  ASSERT_EQ(b.app.scene_name(), "Gallery");
  EXPECT_FALSE(b.app.in_ar_scene());
  const engine::Camera* camera = engine::Camera::main(*b.app.world().scene());
  ASSERT_NE(camera, nullptr);
  const engine::Quat before = camera->transform().rotation();
  b.app.on_orientation(90.0, 45.0, 10.0, true, std::numeric_limits<double>::quiet_NaN());
  b.frames(3);
  EXPECT_EQ(camera->transform().rotation(), before);
}

// The fountain by sight, as the page's localiser answers: the page's frames alone find nothing,
// answers with the camera's pose find the location (no position fix nor compass needed), and
// once the answers stop it is lost. Only the AR scene with a site map names one.
TEST(WebApp, TheFountainIsFoundByTheCamerasAnswersAndLostWithoutThem) {
  Browser b;
  EXPECT_EQ(b.app.site_map(), "") << "the home scene is not on site";
  b.app.world().load_scene("Fountain");
  b.frames(2);
  ASSERT_EQ(b.app.scene_name(), "Fountain");
  ASSERT_EQ(b.app.site_map(), "maps/fountain.sitemap");
  engine::SceneObject* fountain = b.app.world().scene()->find("ARSession/Fountain");
  ASSERT_NE(fountain, nullptr);
  // The pose plinth locate gives for the held-out photo of the fountain.
  xr::FramePose pose;
  pose.found = true;
  pose.inliers = 391;
  pose.centre = {-14.160158, -3.323065, 0.087025};
  pose.rotation = {0.96272067,  -0.01597722, -0.27002526, -0.27047720, -0.04462040,
                   -0.96169179, 0.00331652,  0.99887624,  -0.04727845};
  const auto shown = [&] { return fountain->active_self(); };

  b.app.on_camera_frame(640, 427, 574.9, 575.9, 316.4, 209.4);
  b.frames(60);
  EXPECT_FALSE(shown()) << "frames without answers find nothing";

  int frames = 0;
  for (; frames < 60 && !shown(); ++frames) {
    b.app.on_localised(pose);
    b.frames(1);
  }
  EXPECT_TRUE(shown()) << "the answers never found the fountain";
  EXPECT_LT(frames, 20);
  const engine::Vec3 placed = fountain->transform().position();
  for (int i = 0; i < 30; ++i) {
    b.app.on_localised(pose);
    b.frames(1);
  }
  EXPECT_LT(glm::distance(fountain->transform().position(), placed), 1e-4f)
      << "the same answer moved the anchor";

  b.frames(60 * 5);
  EXPECT_FALSE(shown()) << "still found five seconds after the last answer";
}

}  // namespace
