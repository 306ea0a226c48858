#include "web/web_app.hpp"

#include <algorithm>
#include <cmath>

#include "app/app_types.hpp"
#include "content/build_list_file.hpp"
#include "content/engine_setting_parsers.hpp"
#include "engine/core/scene.hpp"
#include "engine/engine_types.hpp"
#include "engine/ui/screen_fit.hpp"
#include "xr/device_heading.hpp"
#include "xr/world_sight.hpp"
#include "xr/xr_types.hpp"

namespace web {

namespace {

void register_everything() {
  engine::register_engine_types();
  xr::register_xr_types();
  app::register_app_types();
  content::register_engine_setting_parsers();
}

}  // namespace

WebApp::WebApp(const std::filesystem::path& content, std::uint32_t seed, Console console,
               UrlHandler open_url)
    : world_(std::make_unique<engine::World>(seed)) {
  register_everything();
  world_->log().attach(std::move(console));
  // The page opens what it is handed and cannot tell whether anything opened: it was handed over.
  world_->set_url_handler([open = std::move(open_url)](const std::string& url) {
    if (open) open(url);
    return true;
  });
  world_->service<engine::ScreenFit>();
  auto sight = std::make_unique<xr::GeographicSight>();
  sight_ = sight.get();
  world_->service<xr::WorldSight>().use(std::move(sight));

  content::BuildListFile list;
  content::LoadErrors errors = content::read_build_list(content / "build_list.json", list);
  if (errors.empty()) errors = content::check_scene_files(list);
  for (const content::LoadError& e : errors) world_->log().error(e.text());
  if (!errors.empty()) return;
  content::install_build_list(*world_, list);
  started_ = world_->start(0);
}

WebApp::~WebApp() = default;

void WebApp::frame(double seconds, engine::Vec2 screen_pixels) {
  if (!started_) return;
  const double step =
      std::isfinite(seconds) ? std::clamp(seconds, shortest_frame, longest_frame) : longest_frame;
  world_->clock().set_frame_step(step, world_->log());
  if (screen_pixels != world_->screen_size()) world_->set_screen_size(screen_pixels);
  world_->step();
}

void WebApp::on_touches(TouchEventKind kind, const std::vector<BrowserTouch>& changed,
                        const Viewport& viewport) {
  touches_.feed(world_->input(), kind, changed, viewport);
}

void WebApp::on_position(const xr::PositionFix& fix) {
  sight_->on_position(fix);
}

void WebApp::on_orientation(double alpha, double beta, double gamma, bool absolute,
                            double compass_heading) {
  if (std::isfinite(compass_heading)) {
    sight_->on_heading(compass_heading);
    return;
  }
  const auto heading = absolute ? xr::back_camera_heading(alpha, beta, gamma) : std::nullopt;
  if (heading)
    sight_->on_heading(*heading);
  else
    sight_->on_heading_lost();
}

void WebApp::on_orientation_lost() {
  sight_->on_heading_lost();
}

std::string WebApp::scene_name() const {
  const engine::Scene* scene = world_->scene();
  return scene ? scene->name() : std::string();
}

}  // namespace web
