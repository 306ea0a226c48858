// The visual sight source behind the tracking service, with a localiser that answers from a
// table: each frame shown is one grey level, and the table says what that level localises to.
// The camera is shown what a visitor's phone would see: the site, then a hand over the lens,
// then the site again, a stray frame, a frame with too few inliers.
#include "xr/visual_sight.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/transform.hpp"
#include "tests/support/test_world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/world_sight.hpp"

namespace {

using engine::Vec3;

// What each grey level localises to; a level not in the table is not found.
struct Table : xr::VisualLocaliser {
  std::map<int, xr::FramePose> answers;
  std::atomic<int> calls{0};
  std::string last_map;
  xr::FramePose locate(const std::string& site_map, const xr::CameraFrame& frame) override {
    ++calls;
    last_map = site_map;
    const auto at = answers.find((*frame.grey)[0]);
    if (at == answers.end()) return xr::FramePose{false, "nothing matched", {}, {}, 0};
    return at->second;
  }
};

// The camera 5 m in front of the map's origin, looking along the map's z, with `inliers`.
xr::FramePose seen_from(double x, double z, int inliers = 200) {
  xr::FramePose p;
  p.found = true;
  p.centre = {x, 0.0, z};
  p.inliers = inliers;
  return p;
}

xr::CameraFrame frame_of(int level) {
  xr::CameraFrame f;
  f.width = 64;
  f.height = 48;
  f.grey = std::make_shared<const std::vector<std::uint8_t>>(64u * 48u,
                                                             static_cast<std::uint8_t>(level));
  f.fx = f.fy = 60.0;
  f.cx = 31.5;
  f.cy = 23.5;
  return f;
}

enum Level { site = 10, site_moved = 11, stray = 12, weak = 13, elsewhere = 14 };

struct Phone {
  test::TestWorld w;
  Table* table = nullptr;
  xr::VisualSight* sight = nullptr;
  xr::LocationTrackingService* service = nullptr;
  std::vector<std::pair<std::uint64_t, bool>> heard;  // frame, tracking

  explicit Phone(bool threaded = true, std::string map = "maps/fountain.map") {
    auto localiser = std::make_unique<Table>();
    table = localiser.get();
    table->answers[site] = seen_from(0.0, -5.0);
    table->answers[site_moved] = seen_from(0.01, -5.02);  // within a few cm: the same place
    table->answers[stray] = seen_from(3.0, -5.0);
    table->answers[weak] = seen_from(0.0, -5.0, 12);
    auto owned =
        std::make_unique<xr::VisualSight>(std::move(localiser), xr::VisualTuning{}, threaded);
    sight = owned.get();
    w.world.service<xr::WorldSight>().use(std::move(owned));
    w.start_with([&](engine::Scene& s) {
      auto& camera = s.create_object("ARCamera");
      camera.add<engine::Camera>();
      camera.transform().set_local_position({0.0f, 1.6f, 0.0f});
      auto& session = s.create_object("ARSession");
      service = &session.add<xr::LocationTrackingService>();
      auto& fountain = s.create_object("Fountain", &session);
      fountain.add<xr::ARLocation>().siteMap = map;
      fountain.set_active(false);
      s.create_object("Sculpture", &fountain).transform().set_local_position({0.0f, 1.0f, 0.0f});
    });
    service->subscribe([this](xr::LocationTrackingArgs a) {
      heard.push_back({w.world.clock().frame(), a.tracking});
    });
  }

  bool tracked() {
    return service->is_tracked(*w.object("ARSession/Fountain").get<xr::ARLocation>());
  }
  Vec3 sculpture() { return w.object("ARSession/Fountain/Sculpture").transform().position(); }
  void show(int level) { sight->show(frame_of(level)); }
};

void expect_near(Vec3 a, Vec3 b, float within = 1e-4f) {
  EXPECT_LT(glm::distance(a, b), within) << a.x << "," << a.y << "," << a.z;
}

TEST(VisualSight, FoundStillLostAndFoundAgain) {
  Phone p;
  // Nothing is found while the camera is covered.
  p.w.step(30);
  EXPECT_FALSE(p.tracked());
  EXPECT_EQ(p.table->calls, 0) << "a covered camera sends no frame";

  p.show(site);
  p.w.step(20);
  ASSERT_TRUE(p.tracked());
  EXPECT_EQ(p.table->last_map, "maps/fountain.map");
  // The map's origin 5 m ahead of the camera, the sculpture 1 m above it.
  expect_near(p.sculpture(), Vec3(0.0f, 2.6f, 5.0f));

  // Answers a couple of centimetres off do not move it.
  p.show(site_moved);
  p.w.step(60);
  EXPECT_TRUE(p.tracked());
  expect_near(p.sculpture(), Vec3(0.0f, 2.6f, 5.0f));

  // A hand over the lens: lost after a while, not at once.
  p.sight->cover();
  p.w.step(30);
  EXPECT_TRUE(p.tracked());
  p.w.step(90);
  EXPECT_FALSE(p.tracked());

  p.show(site);
  p.w.step(20);
  EXPECT_TRUE(p.tracked());
  ASSERT_EQ(p.heard.size(), 3u);
  EXPECT_TRUE(p.heard[0].second);
  EXPECT_FALSE(p.heard[1].second);
  EXPECT_TRUE(p.heard[2].second);
}

// What frames between two views of the site do to a found location.
struct Interlude {
  const char* name;
  std::vector<int> frames;  // shown one after another, for 3 frames each (one answer)
  bool still_tracked;
  float moved_x;  // where the sculpture stands afterwards, along x
};

TEST(VisualSight, WhatSingleAnswersDo) {
  const Interlude cases[] = {
      {"one stray answer neither moves nor loses it", {stray}, true, 0.0f},
      {"two answers agreeing on a new place move it there", {stray, stray}, true, 3.0f},
      {"an answer with too few inliers counts for nothing", {weak}, true, 0.0f},
      {"frames of somewhere else lose it", std::vector<int>(40, elsewhere), false, 0.0f},
      {"too few inliers for long lose it", std::vector<int>(40, weak), false, 0.0f},
  };
  for (const Interlude& c : cases) {
    SCOPED_TRACE(c.name);
    Phone p;
    p.show(site);
    p.w.step(20);
    ASSERT_TRUE(p.tracked());
    for (int level : c.frames) {
      p.show(level);
      p.w.step(3);
    }
    // The site again, long enough for the last answer to be applied but too short to move.
    p.show(site);
    p.w.step(3);
    EXPECT_EQ(p.tracked(), c.still_tracked);
    if (c.still_tracked) expect_near(p.sculpture(), Vec3(-c.moved_x, 2.6f, 5.0f));
  }
}

TEST(VisualSight, NotFoundUntilAnswersAgree) {
  Phone p;
  // Answers alternating between two places a metre apart never agree.
  for (int i = 0; i < 20; ++i) {
    p.show(i % 2 == 0 ? site : stray);
    p.w.step(3);
  }
  EXPECT_FALSE(p.tracked());
  p.show(weak);
  p.w.step(30);
  EXPECT_FALSE(p.tracked()) << "too few inliers never find it";
}

TEST(VisualSight, ALocationWithoutAMapIsNeverFoundBySight) {
  Phone p(true, "");
  p.show(site);
  p.w.step(30);
  EXPECT_FALSE(p.tracked());
  EXPECT_EQ(p.table->calls, 0);
}

// The worker thread and localising in the frame loop give the same frames of found and lost:
// when an answer arrives is the frame loop's choice, not the worker's speed.
TEST(VisualSight, TheSameFramesGiveTheSameNotificationsThreadedOrNot) {
  std::vector<std::vector<std::pair<std::uint64_t, bool>>> heard;
  for (bool threaded : {true, false}) {
    Phone p(threaded);
    const int script[] = {site, site, stray, site, elsewhere, elsewhere, site, weak, site};
    for (int level : script) {
      p.show(level);
      p.w.step(7);
    }
    p.sight->cover();
    p.w.step(120);
    p.show(site);
    p.w.step(10);
    heard.push_back(p.heard);
  }
  EXPECT_EQ(heard[0], heard[1]);
  EXPECT_GE(heard[0].size(), 3u);
}

// The anchor's pose against the frame's: a map point seen by the camera lands, through the
// anchor, where the camera says it is, for any pose of the camera in the world and the map.
TEST(VisualSight, MapInWorldAgreesWithTheCamerasView) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int n = 0; n < 20; ++n) {
    const engine::Quat q_map = glm::normalize(engine::Quat(u(rng), u(rng), u(rng), u(rng)));
    // The camera-to-map rotation of a right-handed photo camera: a proper rotation.
    const glm::mat3 r = glm::mat3_cast(q_map);
    xr::FramePose pose;
    pose.found = true;
    pose.centre = {u(rng) * 5.0, u(rng) * 5.0, u(rng) * 5.0};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) pose.rotation[static_cast<std::size_t>(i * 3 + j)] = r[j][i];
    const xr::Pose camera{Vec3(u(rng), u(rng) + 1.6f, u(rng)),
                          glm::normalize(engine::Quat(u(rng), u(rng), u(rng), u(rng)))};
    const xr::Pose anchor = xr::map_in_world(camera, pose);

    const glm::dvec3 x_map(u(rng) * 4.0, u(rng) * 4.0, u(rng) * 4.0);
    // In the camera, photo axes: R^T (X - c); in engine axes, y turned over.
    glm::dvec3 in_camera(0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        in_camera[i] += pose.rotation[static_cast<std::size_t>(j * 3 + i)] *
                        (x_map[j] - pose.centre[static_cast<std::size_t>(j)]);
    const Vec3 seen =
        camera.position + camera.rotation * Vec3(in_camera.x, -in_camera.y, in_camera.z);
    const Vec3 local(x_map.x, -x_map.y, x_map.z);
    expect_near(anchor.position + anchor.rotation * local, seen, 1e-3f);
  }
}

}  // namespace
