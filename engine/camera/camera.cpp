#include "engine/camera/camera.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

bool usable_size(float size) {
  return is_finite(size) && size > 0.0f;
}

bool usable_field_of_view(float degrees) {
  return is_finite(degrees) && degrees > 0.0f && degrees < 180.0f;
}

}  // namespace

void Camera::describe(TypeBuilder<Camera>& t) {
  t.setting("orthographic", &Camera::orthographic_)
      .setting("orthographicSize", &Camera::orthographic_size_, Range::above(0))
      .setting("verticalFieldOfView", &Camera::vertical_field_of_view_, Range::open(0, 180))
      .setting("isMain", &Camera::is_main_);
}

Camera* Camera::main(const Scene& scene) {
  for (Camera* c : scene.find_all<Camera>()) {
    if (c->enabled() && c->is_main()) return c;
  }
  return nullptr;
}

bool Camera::set_orthographic_size(float size) {
  if (!usable_size(size)) {
    log().error(fmt::format(
        "Refused the orthographic size {} for the camera on \"{}\": it must be a finite number "
        "above 0.",
        size, object().path()));
    return false;
  }
  orthographic_size_ = size;
  return true;
}

bool Camera::set_vertical_field_of_view(float degrees) {
  if (!usable_field_of_view(degrees)) {
    log().error(fmt::format(
        "Refused the vertical field of view {} for the camera on \"{}\": it must be a finite "
        "number of degrees between 0 and 180.",
        degrees, object().path()));
    return false;
  }
  vertical_field_of_view_ = degrees;
  return true;
}

void Camera::on_create() {
  // Scene files hand settings over without the setters' checks; catch them here, once.
  if (!usable_size(orthographic_size_)) {
    log().error(fmt::format(
        "The camera on \"{}\" has the orthographic size {}, which is not a finite number above "
        "0; it uses {} instead.",
        object().path(), orthographic_size_, default_orthographic_size));
    orthographic_size_ = default_orthographic_size;
  }
  if (!usable_field_of_view(vertical_field_of_view_)) {
    log().error(fmt::format(
        "The camera on \"{}\" has the vertical field of view {}, which is not between 0 and 180 "
        "degrees; it uses {} instead.",
        object().path(), vertical_field_of_view_, default_vertical_field_of_view));
    vertical_field_of_view_ = default_vertical_field_of_view;
  }
}

float Camera::aspect() const {
  const Vec2 screen = world().screen_size();
  return screen.x / screen.y;  // the world keeps both at one pixel or more
}

Vec3 Camera::world_to_screen(Vec3 world_point) const {
  const auto refuse = [&] {
    log().error(
        fmt::format("Cannot place the point ({}, {}, {}) on the screen of the camera on \"{}\".",
                    world_point.x, world_point.y, world_point.z, object().path()));
    return Vec3(0.0f);
  };
  if (!is_finite(world_point)) return refuse();

  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world_point - t.position());
  const Vec2 screen = world().screen_size();
  const float half_height = 0.5f * screen.y;

  // Pixels per world unit at the point's depth; the same along x and y, since the view's
  // width is its height times the aspect ratio.
  float extent = orthographic_size_;
  if (!orthographic_) {
    // Points on the camera's own plane have no perspective position; keep the division
    // finite and let the overflow check below speak for them.
    constexpr float nearest = std::numeric_limits<float>::min();
    const float half_angle = 0.5f * glm::radians(vertical_field_of_view_);
    extent = std::tan(half_angle) * local.z;
    if (std::abs(extent) < nearest) extent = std::copysign(nearest, local.z);
  }
  const float scale = half_height / extent;
  const Vec3 on_screen(0.5f * screen.x + local.x * scale, half_height + local.y * scale, local.z);
  if (!is_finite(on_screen)) return refuse();
  return on_screen;
}

}  // namespace engine
