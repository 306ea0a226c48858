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
  if (xr_session_) {
    place_xr_camera();
    world_->step();
    on_site_ = looks_on_site();
    place_xr_camera();
    return;
  }
  turn_ar_camera();
  walk_ar_camera();
  world_->step();
  // Scenes change only within a step: looked up once here for the next frame and the page.
  on_site_ = looks_on_site();
  walk_ar_camera();
}

void WebApp::begin_xr_session() {
  xr_session_ = true;
  viewer_.reset();
  session_to_site_.reset();
  fine_alignment_ = false;
}

void WebApp::end_xr_session() {
  end_xr_camera();
  xr_session_ = false;
  viewer_.reset();
  session_to_site_.reset();
  fine_alignment_ = false;
}

void WebApp::on_xr_viewer(const xr::Pose& viewer, float vertical_field_of_view) {
  viewer_ = viewer;
  xr_field_of_view_ = vertical_field_of_view;
}

void WebApp::set_session_to_site(const xr::Pose& session_to_site) {
  session_to_site_ = session_to_site;
  fine_alignment_ = true;
}

void WebApp::end_xr_camera() {
  if (engine::Camera* camera = xr_camera_.get()) {
    camera->set_vertical_field_of_view(authored_field_of_view_);
    // Back to the walking view: the phone's own readings place it from the next frame on.
    if (walked_camera_.get() == camera) camera->object().transform().set_position(camera_start_);
  }
  xr_camera_ = {};
  sight_->set_site_frame(std::nullopt);
}

void WebApp::place_xr_camera() {
  engine::Camera* camera = on_site_ ? engine::Camera::main(*world_->scene()) : nullptr;
  if (camera != xr_camera_.get()) end_xr_camera();
  if (!camera || !viewer_) return;
  if (!xr_camera_.get()) {
    xr_camera_ = engine::Ref<engine::Camera>(*camera);
    authored_field_of_view_ = camera->vertical_field_of_view();
    if (walked_camera_.get() != camera) {
      walked_camera_ = engine::Ref<engine::Camera>(*camera);
      camera_start_ = camera->object().transform().position();
    }
    session_to_site_.reset();
    fine_alignment_ = false;
  }
  // The coarse transform puts the viewer where the walking view has the phone, facing as the
  // compass says. It follows the readings while nothing is found (nothing shown depends on it
  // then), and holds from the find on, made again only when that view starts afresh (a jump).
  const bool heading = sight_->has_heading();
  const xr::GeoPosition origin = sight_->view_origin();
  const bool moved =
      origin.latitude != coarse_origin_.latitude || origin.longitude != coarse_origin_.longitude;
  if (!fine_alignment_ && (!session_to_site_ || moved || !tracks_anything())) {
    const xr::LocalOffset walked = sight_->view_position();
    engine::Vec3 place = camera_start_ + engine::Vec3(static_cast<float>(walked.east), 0.0f,
                                                      static_cast<float>(walked.north));
    // At the height the scene gives its camera, wherever the session has its floor.
    place.y = camera_start_.y;
    session_to_site_ = xr::coarse_session_to_site(
        *viewer_, place, heading ? sight_->heading() : xr::view_heading(viewer_->rotation));
    coarse_origin_ = origin;
  }
  sight_->set_site_frame(camera_start_);
  const xr::Pose pose = xr::compose(*session_to_site_, *viewer_);
  camera->object().transform().set_position(pose.position);
  camera->object().transform().set_rotation(pose.rotation);
  if (xr_field_of_view_ > 0.0f && xr_field_of_view_ < 180.0f)
    camera->set_vertical_field_of_view(xr_field_of_view_);
}

bool WebApp::tracks_anything() const {
  const engine::Scene* scene = world_->scene();
  const xr::LocationTrackingService* service =
      scene ? xr::LocationTrackingService::find(*scene) : nullptr;
  if (!service) return false;
  for (const xr::ARLocation* location : service->locations())
    if (service->is_tracked(*location)) return true;
  return false;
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
