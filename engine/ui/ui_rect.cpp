/*
 * Works out where UI rects lie on the screen from their anchor, pivot, size, offset and scale.
 * Nothing is cached: screen_rect asks the nearest ancestor rect for its screen rect, and so on
 * upwards until the screen itself is the area. The setters check values as they are set, while
 * authored settings go straight into the fields and are checked in on_create.
 */
#include "engine/ui/ui_rect.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/screen_fit.hpp"

namespace engine {

namespace {

// The x and y scale that `object` and its ancestors apply together; 1 above the root.
Vec2 accumulated_scale(const SceneObject* object) {
  Vec2 scale{1.0f, 1.0f};
  for (const SceneObject* o = object; o; o = o->parent()) {
    // Only the scale is read; rotation has no effect on UI rects. A scale of 2 under one of 0.5
    // gives 1.
    const Vec3 s = o->transform().local_scale();
    scale *= Vec2(s.x, s.y);
  }
  return scale;
}

std::string text_of(Vec2 v) {
  return detail::describe_value(v);
}

}  // namespace

bool ScreenRect::contains(Vec2 point) const {
  // Phrased as a negated "greater than" so that NaN corners are rejected too. A rect without area
  // contains nothing, not even its own corner.
  if (!(max.x > min.x && max.y > min.y)) return false;
  return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.setting("anchoredPosition", &UiRect::anchored_position_)
      .setting("size", &UiRect::size_, Range::at_least(0))
      .setting("anchor", &UiRect::anchor_, Range::closed(0, 1))
      .setting("pivot", &UiRect::pivot_)
      .setting("receivesInput", &UiRect::receives_input_)
      .setting("fillsParent", &UiRect::fills_parent_)
      .readout("screenCenter", [](const UiRect& r) { return r.screen_center(); });
}

bool UiRect::set_anchored_position(Vec2 position) {
  if (!is_finite(position)) {
    log().error(
        fmt::format("Refused the anchored position {} of the UI rect on \"{}\": it is "
                    "not finite.",
                    text_of(position), object().path()));
    return false;
  }
  anchored_position_ = position;
  return true;
}

bool UiRect::set_size(Vec2 size) {
  if (!is_finite(size) || size.x < 0.0f || size.y < 0.0f) {
    log().error(
        fmt::format("Refused the size {} of the UI rect on \"{}\": width and height must "
                    "be finite and not negative.",
                    text_of(size), object().path()));
    return false;
  }
  size_ = size;
  return true;
}

bool UiRect::set_anchor(Vec2 anchor) {
  if (!is_finite(anchor)) {
    log().error(fmt::format("Refused the anchor {} of the UI rect on \"{}\": it is not finite.",
                            text_of(anchor), object().path()));
    return false;
  }
  // Out-of-range anchors are clamped without a log line and still count as accepted: (1.2, -0.3)
  // is stored as (1, 0).
  anchor_ = glm::clamp(anchor, Vec2(0.0f), Vec2(1.0f));
  return true;
}

bool UiRect::set_pivot(Vec2 pivot) {
  if (!is_finite(pivot)) {
    log().error(fmt::format("Refused the pivot {} of the UI rect on \"{}\": it is not finite.",
                            text_of(pivot), object().path()));
    return false;
  }
  // Unlike the anchor, the pivot is not clamped. A pivot of -1 on an axis puts the rect one full
  // extent beyond its pivot point.
  pivot_ = pivot;
  return true;
}

void UiRect::on_create() {
  // The world delivers UI events from the moment it has a rect that could receive them.
  world().service<EventSystem>();
  auto repair = [&](const char* name, Vec2& value, Vec2 replacement) {
    log().error(fmt::format("The UI rect on \"{}\" has the {} {}, which is refused; it uses {}.",
                            object().path(), name, text_of(value), text_of(replacement)));
    value = replacement;
  };
  if (!is_finite(anchored_position_)) repair("anchored position", anchored_position_, Vec2(0.0f));
  if (!is_finite(size_) || size_.x < 0.0f || size_.y < 0.0f) {
    // A finite size keeps its good axis, so (-5, 40) becomes (0, 40); a non-finite one loses both.
    const Vec2 fixed = is_finite(size_) ? glm::max(size_, Vec2(0.0f)) : Vec2(0.0f);
    repair("size", size_, fixed);
  }
  if (!is_finite(anchor_)) repair("anchor", anchor_, Vec2(0.5f));
  anchor_ = glm::clamp(anchor_, Vec2(0.0f), Vec2(1.0f));
  if (!is_finite(pivot_)) repair("pivot", pivot_, Vec2(0.5f));
}

UiRect* UiRect::parent_rect() const {
  // Objects without a rect are passed over here, yet their scale still counts through
  // accumulated_scale. Whether a found rect is enabled is not asked.
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    if (UiRect* r = o->get<UiRect>()) return r;
  }
  return nullptr;
}

ScreenRect UiRect::parent_screen_rect() const {
  if (const UiRect* parent = parent_rect()) return parent->screen_rect();
  return ScreenRect{Vec2(0.0f), world().screen_size()};
}

ScreenRect UiRect::screen_rect() const {
  const ScreenRect area = parent_screen_rect();
  // Size, anchor, pivot, offset and own scale are all ignored here, though that scale still
  // reaches the children's rects.
  if (fills_parent_) return area;
  // The screen fit scales every UI length, offsets and sizes alike, at every level.
  const Vec2 outer_scale = accumulated_scale(object().parent()) * ui_scale(world());
  const Vec3 own = transform().local_scale();
  const Vec2 extent = size_ * outer_scale * Vec2(own.x, own.y);
  const Vec2 pivot_point = area.min + anchor_ * area.size() + anchored_position_ * outer_scale;
  // With the default reference, a 540 x 960 screen has a UI scale of 0.5. A root rect of size
  // (200, 100), offset (100, 0), anchor and pivot 0.5 and scale 1 gets the extent (100, 50) and
  // the pivot point (320, 480), so it spans (270, 455) to (370, 505).
  const Vec2 corner = pivot_point - pivot_ * extent;
  // A negative scale mirrors the rect about its pivot; the corners are sorted back.
  return ScreenRect{glm::min(corner, corner + extent), glm::max(corner, corner + extent)};
}

}  // namespace engine
