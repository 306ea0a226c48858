/*
 * Projects a dashed ground circle, a post and a name for each untracked location into screen
 * pixels, then draws them as one batch of lines and text. Shapes are gathered before any is drawn,
 * because each is needed twice: once for the dark outline and once for the colour on top.
 * Everything is worked out afresh from the world at each call.
 */
#include "desktop/site_guide.hpp"

#include <GLES3/gl3.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/sight_watcher.hpp"
#include "desktop/site_phone.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "xr/location_tracking_service.hpp"

namespace desktop {

namespace {

constexpr Colour sighted{255, 179, 0, 255};
constexpr Colour unseen{245, 245, 245, 255};
constexpr Colour shadow{20, 24, 32, 200};
// In screen pixels.
constexpr float label_height = 36.0f;
constexpr float line_width = 6.0f;
constexpr float outline = 3.0f;

// Where world points land on the screen of a camera, as the engine's cameras place them, but
// reading only: points behind the near plane are clipped away, and nothing is ever logged.
class Projector {
 public:
  Projector(const engine::Camera& camera, engine::Vec2 screen)
      : position_(camera.transform().position()),
        inverse_(glm::inverse(camera.transform().rotation())),
        screen_(screen),
        orthographic_(camera.orthographic()) {
    // Pixels per world unit, at any depth when orthographic and at depth 1 in perspective. On a
    // screen 1000 pixels high, an orthographic size of 5 gives 500 / 5 = 100, and a 60 degree
    // field of view gives 500 / tan(30°), about 866.
    const float half = 0.5f * screen.y;
    scale_ = orthographic_ ? half / camera.orthographic_size()
                           : half / std::tan(0.5f * glm::radians(camera.vertical_field_of_view()));
  }

  std::optional<std::pair<engine::Vec2, engine::Vec2>> segment(engine::Vec3 a,
                                                               engine::Vec3 b) const {
    engine::Vec3 la = inverse_ * (a - position_);
    engine::Vec3 lb = inverse_ * (b - position_);
    if (!engine::is_finite(la) || !engine::is_finite(lb)) return std::nullopt;
    if (!orthographic_) {
      // With both ends behind the near plane nothing is left to draw. Otherwise at most one end is
      // moved, along the line onto the plane, and the divisor cannot be zero because the ends lie
      // on different sides. With depths -1.95 and 2.05 the factor is 2 / 4 = 0.5, which puts the
      // moved end at 0.05.
      if (la.z < near && lb.z < near) return std::nullopt;
      if (la.z < near) la = lb + (la - lb) * ((lb.z - near) / (lb.z - la.z));
      if (lb.z < near) lb = la + (lb - la) * ((la.z - near) / (la.z - lb.z));
    }
    return std::make_pair(place(la), place(lb));
  }
  std::optional<engine::Vec2> point(engine::Vec3 p) const {
    const engine::Vec3 l = inverse_ * (p - position_);
    if (!engine::is_finite(l) || (!orthographic_ && l.z < near)) return std::nullopt;
    return place(l);
  }

 private:
  // Keeps the division by depth in `place` away from zero and from negative depths, which would
  // mirror the point.
  static constexpr float near = 0.05f;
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

}  // namespace

void SiteGuide::draw(const engine::World& world, const SightWatcher& sight, int width, int height,
                     int x, int y) {
  const xr::LocationTrackingService* service = site_service(world);
  const engine::Camera* camera = world.scene() ? engine::Camera::main(*world.scene()) : nullptr;
  if (!service || !camera) return;
  // Projects into the world's own screen pixels, not `width` x `height`, so line widths and text
  // sizes scale with the picture.
  const Projector view(*camera, world.screen_size());
  struct Segment {
    engine::Vec2 a, b;
    Colour colour;
  };
  struct Label {
    engine::Vec2 at;
    std::string text;
    Colour colour;
  };
  std::vector<Segment> segments;
  std::vector<Label> labels;
  for (const xr::ARLocation* location : site_locations(world)) {
    if (service->is_tracked(*location)) continue;
    const Colour c = sight.sees(*location) ? sighted : unseen;
    auto segment = [&](engine::Vec3 a, engine::Vec3 b) {
      if (auto s = view.segment(a, b)) segments.push_back({s->first, s->second, c});
    };
    const engine::Vec3 p = location->object().transform().position();
    // A distance that is not finite shrinks the circle to a point, while the post and the name
    // still show.
    const float r = std::isfinite(location->sightDistance) ? location->sightDistance : 0.0f;
    constexpr int sides = 64;
    // Every second of 64 sides is drawn, giving 32 dashes of 5.625 degrees with gaps as long. Each
    // dash is clipped on its own, so a circle around the camera keeps the part in front.
    for (int i = 0; i < sides; i += 2) {  // dashed
      const float a0 = 6.2831853f * static_cast<float>(i) / sides;
      const float a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
      segment(p + engine::Vec3(std::cos(a0) * r, 0.0f, std::sin(a0) * r),
              p + engine::Vec3(std::cos(a1) * r, 0.0f, std::sin(a1) * r));
    }
    segment(p, p + engine::Vec3(0.0f, 3.0f, 0.0f));
    // The name sits 0.3 above the post's top. It cannot be clipped like a line, so it is dropped
    // when that point is behind the near plane, even if part of the post shows.
    if (auto top = view.point(p + engine::Vec3(0.0f, 3.3f, 0.0f)))
      labels.push_back({*top, location->object().name(), c});
  }
  // A dark outline under everything first, so that the lines read on the sky as on the quay.
  for (const Segment& s : segments) batch_.line(s.a, s.b, line_width + 2.0f * outline, shadow);
  // Eight copies shifted around the text form its outline. The 1.4 makes the straight shifts (4.2
  // pixels) about as long as the diagonal ones (4.24), so the rim looks even.
  for (const Label& l : labels)
    for (const engine::Vec2 d : {engine::Vec2(-1, -1), engine::Vec2(-1, 1), engine::Vec2(1, -1),
                                 engine::Vec2(1, 1), engine::Vec2(0, -1.4f), engine::Vec2(0, 1.4f),
                                 engine::Vec2(-1.4f, 0), engine::Vec2(1.4f, 0)})
      batch_.text(l.at + d * outline, l.text, label_height, shadow);
  // Colours go in after all the outlines, so that one location's outline does not cover another's
  // line or name.
  for (const Segment& s : segments) batch_.line(s.a, s.b, line_width, s.colour);
  for (const Label& l : labels) batch_.text(l.at, l.text, label_height, l.colour);
  glViewport(x, y, width, height);
  batch_.draw(world.screen_size());
}

}  // namespace desktop
