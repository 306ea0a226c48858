#include "web/web_app.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "web/page_sight.hpp"
#include "xr/ar_location.hpp"
#include "xr/device_heading.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/site_guidance.hpp"
#include "xr/world_sight.hpp"

namespace web {

WebApp::WebApp(const std::filesystem::path& content, std::uint32_t seed, Console console,
               UrlHandler open_url, bool per_scene) {
  host::register_everything();
  loader::BuildListFile list;
  engine::Errors errors;
  if (!per_scene) {
    errors = host::check_content(content, list);
  } else if (auto read = loader::read_build_list(content / "build_list.json")) {
    list = std::move(*read);
  } else {
    errors = read.errors();
  }
  host::Options options;
  options.content = content;
  options.seed = seed;
  world_ = host::make_world(options, errors.empty() ? list : loader::BuildListFile{});
  world_->log().attach(std::move(console));
  // The page opens what it is handed and cannot tell whether anything opened: it was handed over.
  world_->set_url_handler([open = std::move(open_url)](const std::string& url) {
    if (open) open(url);
    return true;
  });
  auto sight = std::make_unique<xr::GeographicSight>();
  sight_ = sight.get();
  sight_->set_camera_walks(true);
  auto localiser = std::make_unique<PageLocaliser>([this] { return ar_camera_pose(); });
  page_localiser_ = localiser.get();
  auto visual = std::make_unique<xr::VisualSight>(std::move(localiser));
  visual_ = visual.get();
  world_->service<xr::WorldSight>().use(
      std::make_unique<PageSight>(std::move(visual), std::move(sight)));

  for (const engine::Error& e : errors) world_->log().error(e.text());
  if (!errors.empty()) return;
  started_ = world_->start(0);
  on_site_ = looks_on_site();
}

WebApp::~WebApp() = default;

void WebApp::frame(double seconds, engine::Vec2 screen_pixels) {
  if (!started_) return;
  const double step =
      std::isfinite(seconds) ? std::clamp(seconds, shortest_frame, longest_frame) : longest_frame;
  world_->clock().set_frame_step(step, world_->log());
  if (screen_pixels != world_->screen_size()) world_->set_screen_size(screen_pixels);
  turn_ar_camera();
  walk_ar_camera();
  world_->step();
  // Scenes change only within a step: looked up once here for the next frame and the page.
  on_site_ = looks_on_site();
  walk_ar_camera();
}

bool WebApp::looks_on_site() const {
  const engine::Scene* scene = world_->scene();
  return scene && xr::LocationTrackingService::find(*scene) && engine::Camera::main(*scene);
}

void WebApp::turn_ar_camera() {
  if (!phone_view_ || !on_site_) return;
  engine::Camera* camera = engine::Camera::main(*world_->scene());
  if (!camera) return;
  // The smoothed heading of the frame before: the localiser places this frame's anchors by the
  // camera's heading and its own, so what it shows lands where the compass says, and a still
  // phone's anchors stay still in the world.
  const double heading = sight_->has_heading() ? sight_->heading() : xr::view_heading(*phone_view_);
  camera->object().transform().set_rotation(xr::with_view_heading(*phone_view_, heading));
}

void WebApp::walk_ar_camera() {
  if (!on_site_) return;
  engine::Camera* camera = engine::Camera::main(*world_->scene());
  if (!camera) return;
  if (walked_camera_.get() != camera) {
    walked_camera_ = engine::Ref<engine::Camera>(*camera);
    camera_start_ = camera->object().transform().position();
  }
  const xr::LocalOffset walked = sight_->view_position();
  camera->object().transform().set_position(
      camera_start_ +
      engine::Vec3(static_cast<float>(walked.east), 0.0f, static_cast<float>(walked.north)));
}

void WebApp::on_touches(TouchEventKind kind, const std::vector<BrowserTouch>& changed,
                        const Viewport& viewport) {
  touches_.feed(world_->input(), kind, changed, viewport);
}

void WebApp::on_position(const xr::PositionFix& fix) {
  sight_->on_position(fix);
}

void WebApp::on_orientation(double alpha, double beta, double gamma, bool absolute,
                            double compass_heading, double screen_angle) {
  // A browser that gives the compass heading apart may give an alpha from anywhere: the
  // heading replaces it below, so any finite alpha tilts the camera right.
  const bool screen_known = std::isfinite(screen_angle);
  const auto view = xr::back_camera_rotation(std::isfinite(alpha) ? alpha : 0.0, beta, gamma,
                                             screen_known ? screen_angle : 0.0);
  if (view) phone_view_ = view;
  if (std::isfinite(compass_heading)) {
    // Given for the phone's top edge: the camera's heading needs the tilt and the screen's angle.
    const auto heading =
        xr::compass_camera_heading(compass_heading, beta, gamma, screen_known ? screen_angle : 0.0);
    if (heading)
      sight_->on_heading(*heading);
    else
      sight_->on_heading_lost();
    return;
  }
  if (absolute && std::isfinite(alpha) && view)
    sight_->on_heading(xr::view_heading(*view));
  else
    sight_->on_heading_lost();
}

void WebApp::on_orientation_lost() {
  sight_->on_heading_lost();
}

std::string WebApp::guidance() const {
  const engine::Scene* scene = world_->scene();
  const xr::LocationTrackingService* service =
      on_site_ && scene ? xr::LocationTrackingService::find(*scene) : nullptr;
  if (!service || !sight_->has_position()) return {};
  const xr::GeoPosition here = sight_->position();
  const xr::ARLocation* nearest = nullptr;
  double nearest_distance = 0.0;
  for (const xr::ARLocation* location : service->locations()) {
    const xr::GeoPosition site{location->latitude, location->longitude, 0.0};
    const double d = xr::horizontal_distance(xr::offset_between(here, site));
    if (!nearest || d < nearest_distance) {
      nearest = location;
      nearest_distance = d;
    }
  }
  if (!nearest) return {};
  return xr::site_guidance(here, {nearest->latitude, nearest->longitude, 0.0},
                           nearest->object().name(), nearest->radius);
}

void WebApp::on_camera_frame(int width, int height, double fx, double fy, double cx, double cy) {
  // The pixels stay in the page's worker: the source sees the frame's size and intrinsics.
  static const auto no_pixels = std::make_shared<const std::vector<std::uint8_t>>();
  xr::CameraFrame frame;
  frame.width = width;
  frame.height = height;
  frame.grey = no_pixels;
  frame.fx = fx;
  frame.fy = fy;
  frame.cx = cx;
  frame.cy = cy;
  if (sight_->has_position()) frame.position = sight_->position();
  if (sight_->has_heading()) frame.heading = sight_->heading();
  visual_->show(std::move(frame));
  page_localiser_->sent(ar_camera_pose());
}

std::optional<xr::Pose> WebApp::ar_camera_pose() const {
  const engine::Scene* scene = on_site_ ? world_->scene() : nullptr;
  const engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
  if (!camera) return std::nullopt;
  return xr::Pose{camera->object().transform().position(), camera->object().transform().rotation()};
}

void WebApp::on_camera_covered() {
  visual_->cover();
}

void WebApp::on_localised(const xr::FramePose& pose) {
  page_localiser_->answer(pose);
}

std::string WebApp::site_map() const {
  const engine::Scene* scene = world_->scene();
  const xr::LocationTrackingService* service =
      on_site_ && scene ? xr::LocationTrackingService::find(*scene) : nullptr;
  if (!service) return {};
  for (const xr::ARLocation* location : service->locations())
    if (!location->siteMap.empty()) return location->siteMap;
  return {};
}

std::string WebApp::scene_name() const {
  const engine::Scene* scene = world_->scene();
  return scene ? scene->name() : std::string();
}

}  // namespace web
