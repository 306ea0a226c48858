// The app as the browser runs it, on the demo content: it starts at home, clamps its frame
// steps, hands URLs to the page, and finds the quay from position fixes and the compass.
#include "web/web_app.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "xr/geo_position.hpp"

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
// time the quay is found and stands 10 m ahead of the camera.
TEST(WebApp, FindsTheQuayFromFixesAndTheCompass) {
  Browser b;
  b.app.world().load_scene("OldHarbour");
  b.frames(2);
  ASSERT_EQ(b.app.scene_name(), "OldHarbour");
  const xr::GeoPosition quay{47.09124, -2.44168, 52.5};
  xr::PositionFix fix;
  fix.position = xr::moved_by(quay, {0.0, 10.0, 0.0});
  fix.accuracy = 6.0;
  for (int frame = 0; frame < 60 * 3; ++frame) {
    if (frame % 60 == 0) b.app.on_position(fix);
    b.app.on_orientation(180.0, 90.0, 0.0, true, std::numeric_limits<double>::quiet_NaN());
    b.frames(1);
  }
  engine::SceneObject* quay_object = b.app.world().scene()->find("ARSession/Quay");
  ASSERT_NE(quay_object, nullptr);
  EXPECT_TRUE(quay_object->active_self());
  const engine::Vec3 at = quay_object->transform().position();
  EXPECT_NEAR(at.x, 0.0f, 0.05f);
  EXPECT_NEAR(at.z, 10.0f, 0.05f);
}

}  // namespace
