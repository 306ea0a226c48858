// The web page's entry: the WebApp in the browser. The page's script (site/app.js) hands it
// the browser's touches, mouse, position fixes and device orientations through the exported
// functions below; each animation frame runs one frame of the app on the canvas's size and
// draws it with the renderer on the canvas's WebGL2 context. What the app asks of the page goes
// through the module's JavaScript library (page_host.hpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "render/renderer.hpp"
#include "web/browser_page.hpp"
#include "web/page_host.hpp"
#include "web/web_app.hpp"
#include "web/web_audio.hpp"

namespace {

std::unique_ptr<web::WebApp> app;
std::unique_ptr<web::WebSound> sounds;  // the app's audio players, heard through Web Audio
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_context = 0;
std::unique_ptr<render::Renderer> renderer;
double last_frame_ms = 0.0;
// What the page was last told of the running scene; it is told once per change.
std::string told_scene;
int told_on_site = -1;

constexpr const char* canvas = "#canvas";

// --- The rear camera as the AR view's backdrop -----------------------------------------------
// The page films with the back camera in the AR scenes (site/app.js); each frame its <video>'s
// current picture goes into one texture here (plinth_host_camera_picture), which the renderer shows
// as the scene's backdrop. Without a picture (no AR scene, the camera refused, missing or not
// started yet) the scene keeps its own site picture.
GLuint camera_texture = 0;

void show_camera_picture() {
  int width = 0;
  int height = 0;
  const bool wanted = app->in_ar_scene();
  if (wanted && !camera_texture) glGenTextures(1, &camera_texture);
  if (wanted && plinth_host_camera_picture(camera_texture, &width, &height))
    renderer->set_host_backdrop(camera_texture, width, height);
  else
    renderer->set_host_backdrop(0, 0, 0);
}
// --- end of the rear camera ------------------------------------------------------------------

void tell_scene() {
  const std::string name = app->scene_name();
  const int on_site = app->in_ar_scene() ? 1 : 0;
  if (name == told_scene && on_site == told_on_site) return;
  told_scene = name;
  told_on_site = on_site;
  plinth_host_scene_changed(name.c_str(), on_site);
}

void print(const engine::LogLine& line) {
  std::FILE* to = line.level == engine::LogLevel::info ? stdout : stderr;
  std::fprintf(to, "%s\n", line.text.c_str());
}

void create_gl_context() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.antialias = EM_TRUE;
  gl_context = emscripten_webgl_create_context(canvas, &attributes);
  if (gl_context <= 0) {
    std::fprintf(stderr, "This browser gives no WebGL2 context; nothing can be drawn.\n");
    return;
  }
  emscripten_webgl_make_context_current(gl_context);
  renderer = std::make_unique<render::Renderer>();
  if (!renderer->ok())
    std::fprintf(stderr, "The renderer could not start: %s\n", renderer->error().c_str());
}

void frame() {
  double css_width = 0.0;
  double css_height = 0.0;
  emscripten_get_element_css_size(canvas, &css_width, &css_height);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = static_cast<int>(std::lround(css_width * ratio));
  const int height = static_cast<int>(std::lround(css_height * ratio));
  int canvas_width = 0;
  int canvas_height = 0;
  emscripten_get_canvas_element_size(canvas, &canvas_width, &canvas_height);
  if (width > 0 && height > 0 && (width != canvas_width || height != canvas_height))
    emscripten_set_canvas_element_size(canvas, width, height);

  web::page::run_frame(width, height, 0, 0, false);
}

}  // namespace

namespace web::page {

void run_frame(int width, int height, int x, int y, bool see_through) {
  const double now = emscripten_get_now();
  const double seconds = last_frame_ms > 0.0 ? (now - last_frame_ms) / 1000.0 : 1.0 / 60.0;
  last_frame_ms = now;
  if (width > 0 && height > 0)
    ::app->frame(seconds, {static_cast<float>(width), static_cast<float>(height)});
  if (sounds) sounds->after_frame();
  tell_scene();

  if (::renderer && width > 0 && height > 0) {
    if (see_through)
      ::renderer->set_host_backdrop(0, 0, 0);
    else
      show_camera_picture();
    ::renderer->set_see_through(see_through);
    ::renderer->draw(::app->world(), width, height, x, y);
  }
}

}  // namespace web::page

extern "C" {

/// A touch of the canvas changed: kind 0 start, 1 move, 2 end, 3 cancel; at CSS pixels from
/// the canvas's top left, which is `css_height` tall on a screen of `pixel_ratio`.
EMSCRIPTEN_KEEPALIVE void plinth_web_touch(int kind, double identifier, double x, double y,
                                           double css_height, double pixel_ratio) {
  if (!app || kind < 0 || kind > 3) return;
  app->on_touches(static_cast<web::TouchEventKind>(kind),
                  {web::BrowserTouch{static_cast<long long>(identifier), x, y}},
                  web::Viewport{css_height, pixel_ratio});
}

/// What the page tells the visitor about the way to the site (web::WebApp::guidance), "" when
/// nothing; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_guidance() {
  static std::string line;
  line = app ? app->guidance() : std::string();
  return line.c_str();
}

/// A position fix from the browser's geolocation.
EMSCRIPTEN_KEEPALIVE void plinth_web_position(double latitude, double longitude, double accuracy,
                                              int has_altitude, double altitude,
                                              double altitude_accuracy) {
  if (!app) return;
  xr::PositionFix fix;
  fix.position = {latitude, longitude, has_altitude ? altitude : 0.0};
  fix.accuracy = accuracy;
  fix.has_altitude = has_altitude != 0;
  fix.altitude_accuracy = std::isfinite(altitude_accuracy) ? altitude_accuracy : -1.0;
  app->on_position(fix);
}

/// A device orientation; `compass_heading` is NaN unless the browser gives one directly;
/// `screen_angle` is the screen's orientation angle in degrees.
EMSCRIPTEN_KEEPALIVE void plinth_web_orientation(double alpha, double beta, double gamma,
                                                 int absolute, double compass_heading,
                                                 double screen_angle) {
  if (app) app->on_orientation(alpha, beta, gamma, absolute != 0, compass_heading, screen_angle);
}

EMSCRIPTEN_KEEPALIVE void plinth_web_orientation_lost() {
  if (app) app->on_orientation_lost();
}

// The camera's frames, localised in the page's own worker (site/localiser_client.js).

/// The site map of the running AR scene, "" when none; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_site_map() {
  static std::string name;
  name = app ? app->site_map() : std::string();
  return name.c_str();
}

/// The page sent its localiser a frame of this size, with these intrinsics.
EMSCRIPTEN_KEEPALIVE void plinth_web_camera_frame(int width, int height, double fx, double fy,
                                                  double cx, double cy) {
  if (app) app->on_camera_frame(width, height, fx, fy, cx, cy);
}

EMSCRIPTEN_KEEPALIVE void plinth_web_camera_covered() {
  if (app) app->on_camera_covered();
}

/// The localiser's answer: the camera's centre and its camera-to-map rotation by rows.
EMSCRIPTEN_KEEPALIVE void plinth_web_localised(int found, int inliers, double x, double y, double z,
                                               double r0, double r1, double r2, double r3,
                                               double r4, double r5, double r6, double r7,
                                               double r8) {
  if (!app) return;
  xr::FramePose pose;
  pose.found = found != 0;
  pose.inliers = inliers;
  pose.centre = {x, y, z};
  pose.rotation = {r0, r1, r2, r3, r4, r5, r6, r7, r8};
  app->on_localised(pose);
}
}  // extern "C"

namespace web::page {

WebApp* app() {
  return ::app.get();
}

render::Renderer* renderer() {
  return ::renderer.get();
}

WebSound* sound() {
  return sounds.get();
}

}  // namespace web::page

int main() {
  const auto seed = static_cast<std::uint32_t>(plinth_host_random_seed());
  app = std::make_unique<web::WebApp>(
      "/content", seed, print, [](const std::string& url) { plinth_host_open_url(url.c_str()); },
      true);
  // The page fetches each scene's pictures, models and sounds after the first screen: a scene
  // opens once they are in.
  app->world().set_scene_gate([](const engine::BuildList::Entry& scene) {
    return plinth_host_scene_ready(scene.name.c_str()) != 0;
  });
  create_gl_context();
  // Sound: the same files the desktop plays, decoded in the app; the page starts its audio
  // after the first touch.
  if (app->started())
    sounds = std::make_unique<web::WebSound>(app->world(), "/content/assets/sounds",
                                             [](const std::string& text) {
                                               print({engine::LogLevel::warning, text});
                                             });
  if (!app->started()) std::fprintf(stderr, "The app could not start: see the errors above.\n");
  plinth_host_draws(renderer && renderer->ok() ? 1 : 0);
  tell_scene();
  emscripten_set_main_loop(frame, 0, EM_FALSE);
  return 0;
}
