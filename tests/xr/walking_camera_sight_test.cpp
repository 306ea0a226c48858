// The walking camera's sight: a location is found when the camera is near enough and looks at
// it, and lost only past a margin, so that standing at the edge does not flicker.
#include "xr/walking_camera_sight.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera/camera.hpp"
#include "tests/support/test_world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/world_sight.hpp"

namespace {

using engine::Vec3;

// A walk: where the camera stands and which way it looks (degrees clockwise from +z), and
// whether the location (its origin at (0, 0, 10); 12 m and 30 degrees) is tracked after it.
struct Stop {
  Vec3 eye;
  float yaw;
  bool tracked;
};

struct WalkCase {
  const char* name;
  std::vector<Stop> walk;
};

class WalkingCameraSightWalks : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkingCameraSightWalks, FindsWhatItNearsAndFacesAndKeepsItWithinAMargin) {
  test::TestWorld w;
  w.world.service<xr::WorldSight>().use(std::make_unique<xr::WalkingCameraSight>());
  xr::LocationTrackingService* service = nullptr;
  w.start_with([&](engine::Scene& s) {
    s.create_object("Camera").add<engine::Camera>();
    auto& session = s.create_object("Session");
    service = &session.add<xr::LocationTrackingService>();
    auto& place = s.create_object("Place", &session);
    place.add<xr::ARLocation>();
    place.transform().set_local_position({0.0f, 0.0f, 10.0f});
    place.set_active(false);
  });
  engine::Transform& camera = w.object("Camera").transform();
  xr::ARLocation& place = *w.object("Session/Place").get<xr::ARLocation>();
  for (const Stop& stop : GetParam().walk) {
    camera.set_local_position(stop.eye);
    camera.set_local_rotation(glm::angleAxis(glm::radians(stop.yaw), engine::world_up));
    w.step();
    EXPECT_EQ(service->is_tracked(place), stop.tracked)
        << "at (" << stop.eye.x << ", " << stop.eye.y << ", " << stop.eye.z << ") facing "
        << stop.yaw;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkingCameraSightWalks,
    testing::Values(
        WalkCase{"NearAndFacing", {{{0, 1.6f, 0}, 0.0f, true}}},
        WalkCase{"NearLookingAway", {{{0, 1.6f, 0}, 90.0f, false}, {{0, 1.6f, 0}, 0.0f, true}}},
        WalkCase{"TooFar", {{{0, 0, -3}, 0.0f, false}, {{0, 0, -1.5f}, 0.0f, true}}},
        // Found at 12 m; kept to 13.2 m (a tenth more, at least a metre); lost at 13.5 m.
        WalkCase{"BackingAway",
                 {{{0, 0, -2}, 0.0f, true},
                  {{0, 0, -3.1f}, 0.0f, true},
                  {{0, 0, -3.5f}, 0.0f, false},
                  {{0, 0, -2.5f}, 0.0f, false}}},
        // Found within 30 degrees; kept to 35; lost past it.
        WalkCase{"TurningAside",
                 {{{0, 0, 0}, 28.0f, true},
                  {{0, 0, 0}, 34.0f, true},
                  {{0, 0, 0}, 36.0f, false},
                  {{0, 0, 0}, 32.0f, false},
                  {{0, 0, 0}, -29.0f, true}}},
        WalkCase{"StandingOnIt", {{{0, 0, 10}, 180.0f, true}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WalkingCameraSight, WithoutAMainCameraFindsNothing) {
  test::TestWorld w;
  w.world.service<xr::WorldSight>().use(std::make_unique<xr::WalkingCameraSight>());
  xr::LocationTrackingService* service = nullptr;
  w.start_with([&](engine::Scene& s) {
    s.create_object("Camera").add<engine::Camera>().set_main(false);
    auto& session = s.create_object("Session");
    service = &session.add<xr::LocationTrackingService>();
    s.create_object("Place", &session).add<xr::ARLocation>();
  });
  w.step(3);
  EXPECT_FALSE(service->is_tracked(*w.object("Session/Place").get<xr::ARLocation>()));
}

}  // namespace
