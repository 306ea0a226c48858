// UI rectangles: the screen-space layout of UI controls, and the hit test that the event system
// uses to find what a finger touches.
//
// A rect sits in its parent rectangle: the UiRect of the nearest ancestor object that has one,
// or the whole screen (origin bottom-left, y up, pixels) when no ancestor has one. Its pivot
// lies at `anchor` of the parent rectangle (0..1 on each axis) plus `anchoredPosition`, in the
// parent's units; the rect spans `size` around its pivot, placed by `pivot` (0..1 of its own
// size). The scale of every ancestor object multiplies the offset, and the object's own scale
// multiplies the size as well, and so does the world's screen fit (engine/ui/screen_fit.hpp), so
// hit tests and drawing agree at any screen size. Rotations play no part: UI rects stay
// axis-aligned. A rect that fills its parent ignores its own placement and covers the parent
// rectangle (for a root rect, the whole screen), so a backdrop reaches the edges of a screen
// of any shape while what lies under it is placed in the screen's own shape. Guarantees: no value a
// rect holds is non-finite, and no size is negative.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

/// An axis-aligned rectangle in screen pixels, min corner bottom-left.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  /// True for a point inside or on the border; a rect without area contains nothing.
  bool contains(Vec2 point) const;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class UiRect : public Component {
 public:
  static void describe(TypeBuilder<UiRect>& t);

  Vec2 anchored_position() const { return anchored_position_; }
  /// Offset of the pivot from the anchor point, in the parent's units; non-finite is refused.
  bool set_anchored_position(Vec2 position);
  /// Width and height before any scale.
  Vec2 size() const { return size_; }
  /// Refuses (logged) a non-finite or negative size.
  bool set_size(Vec2 size);
  Vec2 anchor() const { return anchor_; }
  /// Refuses a non-finite anchor (logged); clamps each coordinate to 0..1.
  bool set_anchor(Vec2 anchor);
  Vec2 pivot() const { return pivot_; }
  /// Refuses a non-finite pivot (logged); a pivot outside 0..1 lies outside the rect.
  bool set_pivot(Vec2 pivot);
  bool receives_input() const { return receives_input_; }
  void set_receives_input(bool receives) { receives_input_ = receives; }
  bool fills_parent() const { return fills_parent_; }
  void set_fills_parent(bool fills) { fills_parent_ = fills; }

  /// The UiRect of the nearest ancestor object that has a live one, or null for the screen.
  UiRect* parent_rect() const;
  /// The parent rectangle on screen: the parent rect's screen rect, or the whole screen.
  ScreenRect parent_screen_rect() const;
  /// The rect on screen, with the scale of its object and of every ancestor applied.
  ScreenRect screen_rect() const;
  /// True when the screen point lies inside the rect or on its border.
  bool contains_screen_point(Vec2 point) const { return screen_rect().contains(point); }
  /// The centre of the rect on screen, where a tap lands on it.
  Vec2 screen_center() const { return screen_rect().center(); }

 protected:
  /// Authored values came in without the setters' checks: repair what they would refuse.
  void on_create() override;

 private:
  Vec2 anchored_position_{0.0f, 0.0f};
  Vec2 size_{100.0f, 100.0f};
  Vec2 anchor_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  bool receives_input_ = false;
  bool fills_parent_ = false;
};

}  // namespace engine
