#include "desktop/placeholder_view.hpp"

#include <GLES3/gl3.h>

#include <cmath>
#include <optional>
#include <string>

#include "desktop/site_phone.hpp"
#include "desktop/walking_sight.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/ui_rect.hpp"
#include "xr/location_tracking_service.hpp"
#include "xr/walking_camera.hpp"

namespace desktop {

std::unique_ptr<SceneView> make_scene_view() {
  return std::make_unique<PlaceholderView>();
}

namespace {

constexpr Colour sky{140, 166, 191, 255};
constexpr Colour ground{104, 116, 92, 255};
constexpr Colour grid{70, 80, 62, 160};
constexpr Colour backdrop{27, 36, 51, 255};
constexpr Colour model{226, 214, 196, 255};
constexpr Colour tracked{76, 175, 80, 255};
constexpr Colour sighted{255, 179, 0, 255};
constexpr Colour unseen{240, 240, 240, 150};
constexpr Colour button_on{47, 111, 208, 235};
constexpr Colour button_off{90, 100, 112, 215};
constexpr Colour panel{255, 255, 255, 40};
constexpr Colour panel_edge{255, 255, 255, 77};
constexpr Colour input_grid{255, 255, 255, 45};
constexpr Colour bar_track{20, 20, 20, 200};
constexpr Colour bar_fill{67, 160, 71, 255};
constexpr Colour label{255, 255, 255, 235};
constexpr float label_height = 28.0f;  // screen pixels

// Where world points land on the screen of a camera, as the engine's cameras place them, but
// without logging: points behind the near plane are clipped away instead.
class Projector {
 public:
  // The inverse rotation turns world offsets into camera space, with z ahead. scale_ is pixels per
  // unit at depth 1: a screen 2000 tall with a 90 degree view gives 1000 / tan 45 = 1000, so a
  // point 2 ahead and 1 up lands 500 above the centre. An orthographic size of 5 gives 200 at any
  // depth.
  Projector(const engine::Camera& camera, engine::Vec2 screen)
      : position_(camera.transform().position()),
        inverse_(glm::inverse(camera.transform().rotation())),
        screen_(screen),
        orthographic_(camera.orthographic()) {
    const float half = 0.5f * screen.y;
    scale_ = orthographic_ ? half / camera.orthographic_size()
                           : half / std::tan(0.5f * glm::radians(camera.vertical_field_of_view()));
  }

  /// The segment's part in front of the camera, on the screen; nothing when it is all behind.
  std::optional<std::pair<engine::Vec2, engine::Vec2>> segment(engine::Vec3 a,
                                                               engine::Vec3 b) const {
    engine::Vec3 la = inverse_ * (a - position_);
    engine::Vec3 lb = inverse_ * (b - position_);
    if (!engine::is_finite(la) || !engine::is_finite(lb)) return std::nullopt;
    // An orthographic view doesn't divide by depth, so it needs no clipping and keeps what is
    // behind the camera.
    if (!orthographic_) {
      if (la.z < near && lb.z < near) return std::nullopt;
      // Moves the end that is too near onto the near plane. From z -1 to z 1 the factor is (1 -
      // 0.05) / 2 = 0.475, and 1 - 2 * 0.475 = 0.05. The ends lie on different sides of the plane,
      // so the divisor isn't zero.
      if (la.z < near) la = lb + (la - lb) * ((lb.z - near) / (lb.z - la.z));
      if (lb.z < near) lb = la + (lb - la) * ((la.z - near) / (la.z - lb.z));
    }
    return std::make_pair(place(la), place(lb));
  }
  // Unlike a segment, a point is either shown or dropped, which suits the labels placed with it.
  std::optional<engine::Vec2> point(engine::Vec3 p) const {
    const engine::Vec3 l = inverse_ * (p - position_);
    if (!engine::is_finite(l) || (!orthographic_ && l.z < near)) return std::nullopt;
    return place(l);
  }

 private:
  static constexpr float near = 0.05f;
  // In perspective, local.z must be at least near; both callers see to that before the division.
  engine::Vec2 place(engine::Vec3 local) const {
    const float s = orthographic_ ? scale_ : scale_ / local.z;
    return {0.5f * screen_.x + local.x * s, 0.5f * screen_.y + local.y * s};
  }

  engine::Vec3 position_;
  engine::Quat inverse_;
  engine::Vec2 screen_;
  bool orthographic_;
  float scale_ = 1.0f;
};

void segment(FlatBatch& batch, const Projector& view, engine::Vec3 a, engine::Vec3 b, float width,
             Colour colour) {
  if (auto s = view.segment(a, b)) batch.line(s->first, s->second, width, colour);
}

// A box on the ground at the object's pose, as its twelve edges, with a mark on its front.
void draw_box(FlatBatch& batch, const Projector& view, const engine::Transform& t,
              engine::Vec3 size, Colour colour) {
  // Box coordinates run from -0.5 to 0.5 across and from 0 to 1 upward, so the object's origin is
  // the middle of the base.
  const glm::mat4 m = t.world_matrix();
  auto at = [&](float x, float y, float z) {
    return engine::Vec3(m * glm::vec4(x * size.x, y * size.y, z * size.z, 1.0f));
  };
  const float xs[2] = {-0.5f, 0.5f};
  const float zs[2] = {-0.5f, 0.5f};
  // Four edges at the bottom and four at the top; the loop after this adds the four uprights.
  for (float y : {0.0f, 1.0f}) {
    segment(batch, view, at(-0.5f, y, -0.5f), at(0.5f, y, -0.5f), 2.0f, colour);
    segment(batch, view, at(-0.5f, y, 0.5f), at(0.5f, y, 0.5f), 2.0f, colour);
    segment(batch, view, at(-0.5f, y, -0.5f), at(-0.5f, y, 0.5f), 2.0f, colour);
    segment(batch, view, at(0.5f, y, -0.5f), at(0.5f, y, 0.5f), 2.0f, colour);
  }
  for (float x : xs)
    for (float z : zs) segment(batch, view, at(x, 0.0f, z), at(x, 1.0f, z), 2.0f, colour);
  // Starts on the front face and sticks out by 0.6 of the depth, so the way the object faces can
  // be told.
  segment(batch, view, at(0.0f, 0.6f, 0.5f), at(0.0f, 0.6f, 1.1f), 3.0f, colour);
}

}  // namespace

void PlaceholderView::draw(const engine::World& world, int width, int height) {
  const engine::Scene* scene = world.scene();
  const bool on_site = site_service(world) != nullptr;
  const Colour clear = on_site ? sky : backdrop;
  // The viewport is the phone's screen; a clear alone would paint the whole window.
  int viewport[4] = {0, 0, width, height};
  // The viewport may be a part of the window, so its own corner and size are read back for the
  // scissor.
  glGetIntegerv(GL_VIEWPORT, viewport);
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
  glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  // Tested after the clear, so a world without a scene shows a blank screen instead of the last
  // frame.
  if (!scene) return;
  if (on_site) draw_site(world);
  draw_models(world);
  batch_.draw(world.screen_size());
  for (std::size_t i = 0; i < scene->root_count(); ++i) draw_ui(scene->root(i));
  batch_.draw(world.screen_size());
}

// Called with a scene and a location service present; draw() checks both, and the code below uses
// them without asking again. Without a main camera just the clear colour shows.
void PlaceholderView::draw_site(const engine::World& world) {
  const engine::Camera* camera = engine::Camera::main(*world.scene());
  if (!camera) return;
  const engine::Vec2 screen = world.screen_size();
  const Projector view(*camera, screen);
  const engine::Vec3 eye = camera->transform().position();
  engine::Vec3 ahead = camera->transform().forward();
  ahead.y = 0.0f;
  // Looking almost straight up or down leaves no heading to find a horizon with. Then a downward
  // view is all ground and an upward one stays sky. At the limit of 1e-4 the point 10000 ahead
  // still has a depth of about 1, well past the near plane.
  if (glm::length(ahead) > 1e-4f) {
    // The ground below the horizon, which lies at eye height far ahead.
    if (auto horizon = view.point(eye + glm::normalize(ahead) * 10000.0f))
      batch_.quad({0.0f, 0.0f}, {screen.x, std::clamp(horizon->y, 0.0f, screen.y)}, ground);
  } else if (camera->transform().forward().y < 0.0f) {
    batch_.quad({0.0f, 0.0f}, screen, ground);
  }
  // A metre grid around the phone, fading with distance so the horizon stays calm.
  const float cx = std::round(eye.x);
  // Rounding ties the lines to whole metres of the world, so they stay put as the phone moves: at
  // 3.4 the grid is centred on 3, at 3.6 on 4.
  const float cz = std::round(eye.z);
  constexpr float reach = 20.0f;
  for (float a = -reach; a <= reach; a += 1.0f) {
    // One-metre pieces let each take its own fade. b stops short of reach because a piece runs on
    // to b + 1.
    for (float b = -reach; b < reach; b += 1.0f) {
      // Taken at the middle of the piece: for a 0 and b 9 the distance is 9.5, the fade 1 - 9.5 /
      // 20 = 0.525 and the alpha about 84 of 160. Pieces in the corners, 20 or more away, are left
      // out.
      const float fade = 1.0f - std::min(1.0f, std::hypot(a, b + 0.5f) / reach);
      if (fade <= 0.0f) continue;
      Colour c = grid;
      c.a = static_cast<std::uint8_t>(static_cast<float>(grid.a) * fade);
      segment(batch_, view, {cx + a, 0.0f, cz + b}, {cx + a, 0.0f, cz + b + 1.0f}, 1.0f, c);
      // The same piece with the axes swapped; its distance is the same, so it shares the fade.
      segment(batch_, view, {cx + b, 0.0f, cz + a}, {cx + b + 1.0f, 0.0f, cz + a}, 1.0f, c);
    }
  }
  const xr::LocationTrackingService* service = site_service(world);
  const xr::WalkingCamera* phone = site_phone(world);
  for (const xr::ARLocation* location : site_locations(world)) {
    // Tracking wins over sight, so a tracked location keeps its colour when the phone looks away.
    // Without a walking phone a location is either tracked or unseen.
    const Colour c = service->is_tracked(*location)                                       ? tracked
                     : (phone && desktop::in_sight(phone->transform(), *location, false)) ? sighted
                                                                                          : unseen;
    const engine::Vec3 p = location->transform().position();
    // A distance that isn't finite gives radius 0: the circle shrinks to a point while the pole
    // and name remain.
    const float r = std::isfinite(location->sightDistance) ? location->sightDistance : 0.0f;
    constexpr int sides = 64;
    // Drawing every second of 64 sides gives 32 dashes of 5.625 degrees each.
    for (int i = 0; i < sides; i += 2) {  // dashed
      const float a0 = 6.2831853f * static_cast<float>(i) / sides;
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
      segment(batch_, view, p + engine::Vec3(std::cos(a0) * r, 0.0f, std::sin(a0) * r),
              p + engine::Vec3(std::cos(a1) * r, 0.0f, std::sin(a1) * r), 2.0f, c);
    }
    segment(batch_, view, p, p + engine::Vec3(0.0f, 3.0f, 0.0f), 3.0f, c);
    if (auto top = view.point(p + engine::Vec3(0.0f, 3.3f, 0.0f)))
      batch_.text(*top, location->object().name(), label_height, c);
  }
}

void PlaceholderView::draw_models(const engine::World& world) {
  const engine::Camera* camera = engine::Camera::main(*world.scene());
  if (!camera) return;
  const Projector view(*camera, world.screen_size());
  // On site a sculpture is life size; a gallery's stands on a larger stage.
  const engine::Vec3 size =
      site_service(world) ? engine::Vec3(0.8f, 1.8f, 0.8f) : engine::Vec3(3.0f, 6.0f, 3.0f);
  for (const engine::AnimationPlayer* player : world.scene()->find_all<engine::AnimationPlayer>()) {
    draw_box(batch_, view, player->transform(), size, model);
    // The name is lifted in screen pixels, so its gap above the box doesn't shrink with distance.
    if (auto top = view.point(player->transform().position() + engine::Vec3(0.0f, size.y, 0.0f)))
      batch_.text(*top + engine::Vec2(0.0f, label_height), player->object().name(),
                  label_height * 0.8f, model);
  }
}

// Adds a parent before its children, so they cover it. An inactive object ends its whole branch,
// but one whose rect is missing or disabled just isn't drawn itself, and its children still are.
void PlaceholderView::draw_ui(const engine::SceneObject& object) {
  if (!object.active_in_hierarchy()) return;
  if (const engine::UiRect* rect = object.get<engine::UiRect>(); rect && rect->enabled()) {
    const engine::ScreenRect r = rect->screen_rect();
    const engine::Button* button = object.get<engine::Button>();
    const engine::ProgressBar* bar = object.get<engine::ProgressBar>();
    if (button) {
      batch_.quad(r.min, r.max, button->input_enabled() ? button_on : button_off);
      // The label is fitted to 90% of the button's width, which leaves a margin at the sides.
      const float width = 0.9f * (r.max.x - r.min.x);
      batch_.text(r.center(), object.name(),
                  FlatBatch::fitting_height(object.name(), label_height, width), label);
    } else if (bar) {
      batch_.quad(r.min, r.max, bar_track);
      // The finite test comes first because clamp would pass NaN through. A value of 0.25 on a bar
      // 400 wide fills 100 pixels.
      const float v = std::isfinite(bar->value()) ? std::clamp(bar->value(), 0.0f, 1.0f) : 0.0f;
      batch_.quad(r.min, {r.min.x + (r.max.x - r.min.x) * v, r.max.y}, bar_fill);
    } else {
      batch_.quad(r.min, r.max, panel);
      batch_.frame(r.min, r.max, 2.0f, panel_edge);
      if (rect->receives_input()) {
        // A faint grid that moves and scales with the rect, so a drag or a pinch shows.
        const engine::Vec2 step = (r.max - r.min) / 15.0f;
        // With cells of 4 pixels or less, the 2 pixel lines would run together into a solid patch.
        if (step.x > 4.0f && step.y > 4.0f)
          for (int i = 1; i < 15; ++i) {
            const float x = r.min.x + step.x * static_cast<float>(i);
            const float y = r.min.y + step.y * static_cast<float>(i);
            batch_.line({x, r.min.y}, {x, r.max.y}, 2.0f, input_grid);
            batch_.line({r.min.x, y}, {r.max.x, y}, 2.0f, input_grid);
          }
      }
      // Leaves only: a panel's name would sit under its children's.
      bool leaf = true;
      // Looks at direct children alone and stops at the first one with a rect.
      for (std::size_t i = 0; i < object.child_count() && leaf; ++i)
        leaf = object.child(i).get<engine::UiRect>() == nullptr;
      const engine::Vec2 size = r.max - r.min;
      // Small rects stay without a name, which would not fit them.
      if (leaf && size.x > 200.0f && size.y > 60.0f)
        batch_.text({r.min.x + size.x / 2.0f, r.max.y - label_height}, object.name(),
                    label_height * 0.8f, panel_edge);
    }
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) draw_ui(object.child(i));
}

}  // namespace desktop
