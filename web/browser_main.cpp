// The web page's entry: the WebApp in the browser. The page's script (site/app.js) hands it
// the browser's touches, mouse, position fixes and device orientations through the exported
// functions below; each animation frame runs one frame of the app on the canvas's size and
// draws it with the renderer on the canvas's WebGL2 context.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "render/renderer.hpp"
#include "web/web_app.hpp"
#include "web/web_audio.hpp"

namespace {

std::unique_ptr<web::WebApp> app;
std::unique_ptr<web::WebSound> sounds;  // the app's audio players, heard through Web Audio
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_context = 0;
std::unique_ptr<render::Renderer> renderer;
double last_frame_ms = 0.0;
std::string scene_name;
std::string rect_centre;
std::string sight_state;

constexpr const char* canvas = "#canvas";

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, hand_url_to_browser, (const char* url), {
  window.plinthOpenUrl(UTF8ToString(url));
});

EM_JS(int, random_seed, (), {
  const words = new Int32Array(1);
  crypto.getRandomValues(words);
  return words[0];
});
// clang-format on

// --- The rear camera as the AR view's backdrop -----------------------------------------------
// The page films with the back camera in the AR scenes (site/app.js); each frame its <video>'s
// current picture goes into one texture here, which the renderer shows as the scene's backdrop.
// Without a picture (no AR scene, the camera refused, missing or not started yet) the scene
// keeps its own site picture.
GLuint camera_texture = 0;

// clang-format off
EM_JS(int, upload_camera_picture, (unsigned texture, int* width, int* height), {
  const video = window.plinthCameraVideo && window.plinthCameraVideo();
  if (!video || video.readyState < 2 || !video.videoWidth || !video.videoHeight) return 0;
  GLctx.bindTexture(GLctx.TEXTURE_2D, GL.textures[texture]);
  GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, video);
  GLctx.generateMipmap(GLctx.TEXTURE_2D);
  GLctx.bindTexture(GLctx.TEXTURE_2D, null);
  HEAP32[width >> 2] = video.videoWidth;
  HEAP32[height >> 2] = video.videoHeight;
  return 1;
});
// clang-format on

void show_camera_picture() {
  int width = 0;
  int height = 0;
  const bool wanted = app->in_ar_scene();
  if (wanted && !camera_texture) glGenTextures(1, &camera_texture);
  if (wanted && upload_camera_picture(camera_texture, &width, &height))
    renderer->set_host_backdrop(camera_texture, width, height);
  else
    renderer->set_host_backdrop(0, 0, 0);
}
// --- end of the rear camera ------------------------------------------------------------------

engine::SceneObject* find_object(const char* path) {
  engine::Scene* scene = app ? app->world().scene() : nullptr;
  return scene && path ? scene->find(path) : nullptr;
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

  const double now = emscripten_get_now();
  const double seconds = last_frame_ms > 0.0 ? (now - last_frame_ms) / 1000.0 : 1.0 / 60.0;
  last_frame_ms = now;
  if (width > 0 && height > 0)
    app->frame(seconds, {static_cast<float>(width), static_cast<float>(height)});
  if (sounds) sounds->after_frame();

  if (renderer && width > 0 && height > 0) {
    show_camera_picture();
    renderer->draw(app->world(), width, height);
  }
}

}  // namespace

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

/// 1 when the page draws: a WebGL2 context and a renderer whose shaders built; for the page
/// (and its tests) to show.
EMSCRIPTEN_KEEPALIVE int plinth_web_can_draw() {
  return renderer && renderer->ok() ? 1 : 0;
}

/// The running scene's name, for the page (and its tests) to show.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_scene() {
  scene_name = app ? app->scene_name() : std::string();
  return scene_name.c_str();
}

/// Where a tap lands on the UI rect at `path` in the running scene: "x y" in CSS pixels from
/// the canvas's top left, or "" when there is none; for the page's tests to aim touches at.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_rect_centre(const char* path) {
  rect_centre.clear();
  engine::SceneObject* object = find_object(path);
  const engine::UiRect* rect = object ? object->get<engine::UiRect>() : nullptr;
  if (!rect) return rect_centre.c_str();
  const engine::Vec2 centre = rect->screen_center();
  const double ratio = emscripten_get_device_pixel_ratio();
  const double height = app->world().screen_size().y;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f", centre.x / ratio, (height - centre.y) / ratio);
  rect_centre = text;
  return rect_centre.c_str();
}

/// The rect's width on screen in CSS pixels, or -1 when there is none: what a pinch changes.
EMSCRIPTEN_KEEPALIVE double plinth_web_rect_width(const char* path) {
  engine::SceneObject* object = find_object(path);
  const engine::UiRect* rect = object ? object->get<engine::UiRect>() : nullptr;
  return rect ? rect->screen_rect().size().x / emscripten_get_device_pixel_ratio() : -1.0;
}

/// 1 when the object at `path` is shown (active with all its parents), 0 when hidden, -1 when
/// the running scene has none.
EMSCRIPTEN_KEEPALIVE int plinth_web_shown(const char* path) {
  engine::SceneObject* object = find_object(path);
  return object ? (object->active_in_hierarchy() ? 1 : 0) : -1;
}

/// 1 when the button at `path` takes presses, 0 when it does not, -1 when there is none.
EMSCRIPTEN_KEEPALIVE int plinth_web_button_enabled(const char* path) {
  engine::SceneObject* object = find_object(path);
  const engine::Button* button = object ? object->get<engine::Button>() : nullptr;
  return button ? (button->input_enabled() ? 1 : 0) : -1;
}

/// 1 while the running scene is on site: the page films with the back camera for it.
EMSCRIPTEN_KEEPALIVE int plinth_web_ar_scene() {
  return app && app->in_ar_scene() ? 1 : 0;
}

/// 1 when the last frame drawn showed the camera's picture as its backdrop.
EMSCRIPTEN_KEEPALIVE int plinth_web_backdrop_from_camera() {
  return renderer && renderer->drew_host_backdrop() ? 1 : 0;
}

/// Seconds of the app's real time: the page's frame times, each clamped as the app takes it.
EMSCRIPTEN_KEEPALIVE double plinth_web_real_time() {
  return app ? app->world().clock().real_time() : 0.0;
}

/// What the geographic localiser has: "fix LAT LON ACCURACY" or "no fix", then "heading H" (the
/// smoothed heading) or "no heading"; for the page's tests to say where finding stops.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_sight() {
  sight_state.clear();
  if (!app) return sight_state.c_str();
  const xr::GeographicSight& sight = app->geographic_sight();
  char text[160];
  if (sight.has_position())
    std::snprintf(text, sizeof text, "fix %.6f %.6f, ", sight.position().latitude,
                  sight.position().longitude);
  else
    std::snprintf(text, sizeof text, "no fix, ");
  sight_state = text;
  if (sight.has_heading())
    std::snprintf(text, sizeof text, "heading %.1f", sight.heading());
  else
    std::snprintf(text, sizeof text, "no heading");
  sight_state += text;
  return sight_state.c_str();
}
}  // extern "C"

int main() {
  const auto seed = static_cast<std::uint32_t>(random_seed());
  app = std::make_unique<web::WebApp>(
      "/content", seed, print, [](const std::string& url) { hand_url_to_browser(url.c_str()); });
  create_gl_context();
  // Sound: the same files the desktop plays, decoded in the app; the page starts its audio
  // after the first touch.
  if (app->started())
    sounds = std::make_unique<web::WebSound>(app->world(), "/content/assets/sounds",
                                             [](const std::string& text) {
                                               print({engine::LogLevel::warning, text});
                                             });
  if (!app->started()) std::fprintf(stderr, "The app could not start: see the errors above.\n");
  emscripten_set_main_loop(frame, 0, EM_FALSE);
  return 0;
}
