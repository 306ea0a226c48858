// Pinch-zoom and drag of the map image, a UI rectangle anchored and pivoted at the centre of
// its parent rectangle.
//
// Two touches down anywhere on the screen zoom: each frame the fingers are farther apart than
// at the last zoom step the scale grows by one step (frame time x rate), each frame they are
// closer it shrinks by one, within minScale..maxScale; only the direction counts. One finger
// drags the image through the UI's drag events, which are ignored while zooming; a drag moves
// the image as far on screen as the finger went, whatever the UI's screen fit. After every
// zoom step and every accepted drag the position is clamped so the scaled image keeps covering
// its parent; along an axis where the scaled image is smaller than the parent, it is centred.
// With keepChildrenSize the image's children (its pins and their labels) are scaled by the
// inverse of the zoom, so they keep their size on screen and stay over their places.
#pragma once

#include "app/common/authoring_faults.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_rect.hpp"

namespace app {

class PinchToZoomAndPan : public engine::Component, public engine::DragReceiver {
 public:
  /// Set by the first accepted drag event, cleared by drag end.
  bool _isDragging = false;
  /// Exactly two touches were down at the latest update.
  bool _isZooming = false;
  float minScale = 0.5f;
  float maxScale = 5.0f;
  bool keepChildrenSize = false;

  static void describe(engine::TypeBuilder<PinchToZoomAndPan>& t);

  /// The image's uniform scale as the zoom keeps it.
  float current_scale() const { return _currentScale; }
  /// Finger distance, in pixels, recorded by the latest completed zoom step (0 before any).
  float recorded_distance() const { return _temp; }
  engine::Vec2 last_touch_position() const { return _lastTouchPosition; }

  /// A drag over the image moved to `screen_position`; ignored while zooming.
  void on_drag(engine::Vec2 screen_position) override;
  /// The drag ended; only the dragging flag changes.
  void on_drag_end(engine::Vec2 screen_position) override;

 protected:
  /// Runs once, before the first update: finds the image's rect and its parent's and takes
  /// the authored scale as the current one.
  void on_first_frame() override;
  /// Every frame while the image is active: one zoom step when exactly two touches are down.
  void on_update() override;

 private:
  /// Both rects are there; when one is missing the component moves nothing.
  bool has_rects() const { return !_rect.empty() && !_parentRect.empty(); }
  void ClampToBounds();
  void ScaleChildren();

  float _currentScale = 1.0f;
  float _temp = 0.0f;
  float _scalingRate = 8.0f;
  engine::Vec2 _lastTouchPosition{0.0f, 0.0f};
  engine::Ref<engine::UiRect> _rect;
  engine::Ref<engine::UiRect> _parentRect;
  AuthoringFaults faults_{*this};
};

}  // namespace app
