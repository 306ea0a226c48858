// The page's WebXR session (site/xr_session.js) and the app: while a session runs, its
// animation frames drive the app in place of the page's, each with the first view's pose and
// field of view, drawn into the session's layer, which the page binds before each frame.
#include <emscripten.h>

#include <cmath>
#include <initializer_list>

#include "web/browser_page.hpp"
#include "web/web_app.hpp"
#include "xr/session_alignment.hpp"

namespace {

bool finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

engine::Vec3 vec(double x, double y, double z) {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

engine::Quat quat(double x, double y, double z, double w) {
  return {static_cast<float>(w), static_cast<float>(x), static_cast<float>(y),
          static_cast<float>(z)};
}

}  // namespace

extern "C" {

/// A WebXR session began (1) or ended (0): while it runs, the page's own frames stop.
EMSCRIPTEN_KEEPALIVE void plinth_web_xr_session(int running) {
  web::WebApp* app = web::page::app();
  if (!app) return;
  if (running) {
    app->begin_xr_session();
    emscripten_pause_main_loop();
  } else {
    app->end_xr_session();
    emscripten_resume_main_loop();
  }
}

/// The first view's pose as WebXR gives it in the session's reference space (position, and
/// orientation x, y, z, w) and its vertical field of view in degrees, for the next frame.
EMSCRIPTEN_KEEPALIVE void plinth_web_xr_viewer(double px, double py, double pz, double qx,
                                               double qy, double qz, double qw, double fov) {
  web::WebApp* app = web::page::app();
  if (!app || !finite({px, py, pz, qx, qy, qz, qw, fov})) return;
  app->on_xr_viewer(xr::from_webxr(vec(px, py, pz), quat(qx, qy, qz, qw)), static_cast<float>(fov));
}

/// One frame of the session, drawn over this viewport of the bound framebuffer; `see_through`
/// when the session shows its own camera picture behind it.
EMSCRIPTEN_KEEPALIVE void plinth_web_xr_frame(double time, int x, int y, int width, int height,
                                              int see_through) {
  (void)time;  // the app takes its frame times as the page's frames do
  if (!web::page::app() || width <= 0 || height <= 0) return;
  web::page::run_frame(width, height, x, y, see_through != 0);
}

/// Where the session's reference space lies in the site's frame (a localiser's, in the site's
/// axes, the session's z turned over as xr::from_webxr does): position and quaternion x, y, z, w.
EMSCRIPTEN_KEEPALIVE void plinth_web_xr_session_to_site(double px, double py, double pz, double qx,
                                                        double qy, double qz, double qw) {
  web::WebApp* app = web::page::app();
  if (!app || !finite({px, py, pz, qx, qy, qz, qw})) return;
  const engine::Quat q = quat(qx, qy, qz, qw);
  if (!(glm::length(q) > 1e-6f)) return;
  app->set_session_to_site({vec(px, py, pz), glm::normalize(q)});
}
}  // extern "C"
