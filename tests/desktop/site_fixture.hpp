// A small site for the window's walking tests: a main camera carrying the walking camera at eye
// height at the origin, looking along +z, and a tracking service with one location, the quay,
// 10 m ahead on the ground.
#pragma once

#include "engine/camera/camera.hpp"
#include "engine/core/transform.hpp"
#include "tests/support/test_world.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/walking_camera.hpp"

namespace test {

inline void build_site(engine::Scene& s) {
  auto& camera = s.create_object("Camera");
  camera.transform().set_position({0.0f, 1.6f, 0.0f});
  camera.add<engine::Camera>();
  camera.add<xr::WalkingCamera>();
  auto& session = s.create_object("Session");
  session.add<xr::LocationTrackingService>();
  auto& quay = s.create_object("Quay", &session);
  quay.transform().set_position({0.0f, 0.0f, 10.0f});
  quay.add<xr::ARLocation>();
  quay.set_active(false);
}

struct Site {
  TestWorld w;
  Site() {
    w.add_scene("Elsewhere", [](engine::Scene& s) { s.create_object("Nothing"); });
    w.start_with(build_site);
    w.step();
  }
  engine::Transform& phone() { return w.object("Camera").transform(); }
  xr::WalkingCamera& walker() { return w.get<xr::WalkingCamera>("Camera"); }
  xr::ARLocation& quay() { return w.get<xr::ARLocation>("Session/Quay"); }
};

}  // namespace test
