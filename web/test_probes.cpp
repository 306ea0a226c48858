// What the page's browser tests ask the app (tests/web/browser): built into the page's test
// build alone (plinth_web_test, in <build>/web/test_site), never into the site a phone loads.
// Each answers for the running scene, through the page's parts (browser_page.hpp).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/visual/text.hpp"
#include "render/renderer.hpp"
#include "web/browser_page.hpp"
#include "web/web_app.hpp"
#include "web/web_audio.hpp"
#include "xr/device_heading.hpp"

namespace {

std::string rect_centre;
std::string sight_state;
std::string camera_state;
std::string smallest_text;
std::string screen_point;
std::string world_point;

engine::SceneObject* find_object(const char* path) {
  web::WebApp* app = web::page::app();
  engine::Scene* scene = app ? app->world().scene() : nullptr;
  return scene && path ? scene->find(path) : nullptr;
}

// The app's screen pixels per CSS pixel of the canvas: the device's pixel ratio, or in a WebXR
// session the layer's.
double pixels_per_css_pixel() {
  double width = 0.0;
  double height = 0.0;
  emscripten_get_element_css_size("#canvas", &width, &height);
  const double screen = web::page::app()->world().screen_size().y;
  return height > 0.0 && screen > 0.0 ? screen / height : emscripten_get_device_pixel_ratio();
}

}  // namespace

extern "C" {

/// Where a tap lands on the UI rect at `path` in the running scene: "x y" in CSS pixels from
/// the canvas's top left, or "" when there is none; for the tests to aim touches at.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_rect_centre(const char* path) {
  rect_centre.clear();
  engine::SceneObject* object = find_object(path);
  const engine::UiRect* rect = object ? object->get<engine::UiRect>() : nullptr;
  if (!rect) return rect_centre.c_str();
  const engine::Vec2 centre = rect->screen_center();
  const double ratio = pixels_per_css_pixel();
  const double height = web::page::app()->world().screen_size().y;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f", centre.x / ratio, (height - centre.y) / ratio);
  rect_centre = text;
  return rect_centre.c_str();
}

/// The rect's width on screen in CSS pixels, or -1 when there is none: what a pinch changes.
EMSCRIPTEN_KEEPALIVE double plinth_web_rect_width(const char* path) {
  engine::SceneObject* object = find_object(path);
  const engine::UiRect* rect = object ? object->get<engine::UiRect>() : nullptr;
  return rect ? rect->screen_rect().size().x / pixels_per_css_pixel() : -1.0;
}

/// The rect's height on screen in CSS pixels, or -1 when there is none.
EMSCRIPTEN_KEEPALIVE double plinth_web_rect_height(const char* path) {
  engine::SceneObject* object = find_object(path);
  const engine::UiRect* rect = object ? object->get<engine::UiRect>() : nullptr;
  return rect ? rect->screen_rect().size().y / pixels_per_css_pixel() : -1.0;
}

/// Where the object at `path` stands on screen, seen by the main camera: "x y" in CSS pixels from
/// the canvas's top left, or "" when there is no such object or camera, or it is behind the
/// camera.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_screen_point(const char* path) {
  screen_point.clear();
  engine::SceneObject* object = find_object(path);
  engine::Camera* camera =
      object ? engine::Camera::main(*web::page::app()->world().scene()) : nullptr;
  if (!camera) return screen_point.c_str();
  const engine::Vec3 at = camera->world_to_screen(object->transform().position());
  if (!(at.z > 0.0f)) return screen_point.c_str();
  const double ratio = pixels_per_css_pixel();
  const double height = web::page::app()->world().screen_size().y;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f", at.x / ratio, (height - at.y) / ratio);
  screen_point = text;
  return screen_point.c_str();
}

/// Where the object at `path` stands in the world: "x y z", or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_world_position(const char* path) {
  world_point.clear();
  if (engine::SceneObject* object = find_object(path)) {
    const engine::Vec3 at = object->transform().position();
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", at.x, at.y, at.z);
    world_point = text;
  }
  return world_point.c_str();
}

/// The smallest text the running scene shows, as the renderer sizes it: "SIZE PATH", its em in
/// CSS pixels and its object's path, or "" when it shows none.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_smallest_text() {
  smallest_text.clear();
  web::WebApp* app = web::page::app();
  engine::Scene* scene = app ? app->world().scene() : nullptr;
  if (!scene) return smallest_text.c_str();
  const double ratio = pixels_per_css_pixel();
  double smallest = 0.0;
  for (const engine::Text* text : scene->find_all<engine::Text>()) {
    const engine::SceneObject& object = text->object();
    const engine::UiRect* rect = object.get<engine::UiRect>();
    if (!rect || !object.active_in_hierarchy() || text->text().empty() || !(rect->size().y > 0.0f))
      continue;
    const double em = text->size() * rect->screen_rect().size().y / rect->size().y / ratio;
    if (!smallest_text.empty() && em >= smallest) continue;
    smallest = em;
    char size[32];
    std::snprintf(size, sizeof size, "%.2f ", em);
    smallest_text = size + object.path();
  }
  return smallest_text.c_str();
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

/// 1 when the last frame drawn showed the camera's picture as its backdrop.
EMSCRIPTEN_KEEPALIVE int plinth_web_backdrop_from_camera() {
  const render::Renderer* renderer = web::page::renderer();
  return renderer && renderer->drew_host_backdrop() ? 1 : 0;
}

/// Seconds of the app's real time: the page's frame times, each clamped as the app takes it.
EMSCRIPTEN_KEEPALIVE double plinth_web_real_time() {
  web::WebApp* app = web::page::app();
  return app ? app->world().clock().real_time() : 0.0;
}

/// What the geographic localiser has: "fix LAT LON ACCURACY" or "no fix", then "heading H" (the
/// smoothed heading) or "no heading"; for the tests to say where finding stops.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_sight() {
  sight_state.clear();
  web::WebApp* app = web::page::app();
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

/// How far the object at `path` stands ahead of the running scene's main camera, along its line
/// of sight, in metres; 0 when there is no such object or camera.
EMSCRIPTEN_KEEPALIVE double plinth_web_depth(const char* path) {
  engine::SceneObject* object = find_object(path);
  const engine::Camera* camera = object ? engine::Camera::main(object->scene()) : nullptr;
  if (!camera) return 0.0;
  const engine::Transform& eye = camera->object().transform();
  return glm::dot(object->transform().position() - eye.position(), eye.forward());
}

/// Where the running scene's main camera stands and looks: "x y z heading" (metres in the
/// scene, degrees clockwise from +z), or "" without one.
EMSCRIPTEN_KEEPALIVE const char* plinth_web_camera() {
  camera_state.clear();
  web::WebApp* app = web::page::app();
  const engine::Scene* scene = app ? app->world().scene() : nullptr;
  const engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
  if (!camera) return camera_state.c_str();
  const engine::Transform& t = camera->object().transform();
  char text[128];
  std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.3f", t.position().x, t.position().y,
                t.position().z, xr::view_heading(t.rotation()));
  camera_state = text;
  return camera_state.c_str();
}

/// Voices the app has started in the page, ever.
EMSCRIPTEN_KEEPALIVE int plinth_web_voices_started() {
  const web::WebSound* sound = web::page::sound();
  return sound ? static_cast<int>(sound->voices_started()) : 0;
}

/// The frames of the clip as the app decoded it and handed it to the page, or -1 when it has
/// not played.
EMSCRIPTEN_KEEPALIVE double plinth_web_clip_frames(const char* clip) {
  const web::WebSound* sound = web::page::sound();
  return sound && clip ? static_cast<double>(sound->clip_frames(clip)) : -1.0;
}

}  // extern "C"
