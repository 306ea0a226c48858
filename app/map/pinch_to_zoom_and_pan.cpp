#include "app/map/pinch_to_zoom_and_pan.hpp"

#include <glm/geometric.hpp>

#include "engine/core/clock.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/screen_fit.hpp"

namespace app {

namespace {

// Keeps `position` where the scaled length covers the parent's; centres it when it cannot.
float clamp_axis(float position, float scaled, float parent) {
  const float lower = (parent - scaled) / 2.0f;
  const float upper = (scaled - parent) / 2.0f;
  // Smaller than the parent: no position covers it, and the two bounds' mirror positions
  // would swap on every clamp; the centre is the one place that stays put.
  if (lower > upper) return 0.0f;
  if (position < lower) return lower;
  if (position > upper) return upper;
  return position;
}

}  // namespace

void PinchToZoomAndPan::describe(engine::TypeBuilder<PinchToZoomAndPan>& t) {
  t.setting("minScale", &PinchToZoomAndPan::minScale)
      .setting("maxScale", &PinchToZoomAndPan::maxScale)
      .setting("keepChildrenSize", &PinchToZoomAndPan::keepChildrenSize)
      .field("_isDragging", &PinchToZoomAndPan::_isDragging)
      .field("_isZooming", &PinchToZoomAndPan::_isZooming)
      .readout("_currentScale", [](const PinchToZoomAndPan& p) { return p._currentScale; })
      .readout("_temp", [](const PinchToZoomAndPan& p) { return p._temp; });
}

void PinchToZoomAndPan::on_first_frame() {
  _rect = engine::Ref<engine::UiRect>(object().get<engine::UiRect>());
  if (_rect.empty()) faults_.report("PinchToZoomAndPan: `_rect`: the image has no UI rectangle.");
  engine::SceneObject* parent = object().parent();
  _parentRect = engine::Ref<engine::UiRect>(parent ? parent->get<engine::UiRect>() : nullptr);
  if (_parentRect.empty()) {
    faults_.report("PinchToZoomAndPan: `_parentRect`: the image's parent has no UI rectangle.");
  }
  _currentScale = transform().local_scale().x;
  ScaleChildren();
}

void PinchToZoomAndPan::on_update() {
  const engine::Input& input = world().input();
  if (input.touch_count() != 2) {
    _isZooming = false;
    return;
  }
  _isZooming = true;
  if (!has_rects()) return;

  const float d = glm::distance(input.touch(0).position, input.touch(1).position);
  const float step = static_cast<float>(clock().frame_time()) * _scalingRate;
  if (_temp > d) {
    // At the limit the distance is not recorded either, so the way back starts from it.
    if (_currentScale <= minScale) return;
    _currentScale -= step;
  } else if (_temp < d) {
    if (_currentScale >= maxScale) return;
    _currentScale += step;
  }
  if (_currentScale < minScale) {
    _currentScale = minScale;
  } else if (_currentScale > maxScale) {
    _currentScale = maxScale;
  }
  transform().set_local_scale({_currentScale, _currentScale, 1.0f});
  _temp = d;
  ClampToBounds();
  ScaleChildren();
}

void PinchToZoomAndPan::on_drag(engine::Vec2 screen_position) {
  if (_isZooming || !has_rects()) return;
  if (!_isDragging) {
    _isDragging = true;
    _lastTouchPosition = screen_position;
  }
  engine::UiRect& rect = *_rect;
  // The finger's move in screen pixels, in the authored units the UI is laid out in: on a
  // screen other than the reference the fit scales every UI length, and without undoing it
  // the image would lag or outrun the finger. On the reference screen the factor is 1.
  const float fit = engine::ui_scale(world());
  rect.set_anchored_position(rect.anchored_position() +
                             (screen_position - _lastTouchPosition) / fit);
  _lastTouchPosition = screen_position;
  ClampToBounds();
}

void PinchToZoomAndPan::on_drag_end(engine::Vec2) {
  _isDragging = false;
}

void PinchToZoomAndPan::ScaleChildren() {
  if (!keepChildrenSize || !(_currentScale > 0.0f)) return;
  const float inverse = 1.0f / _currentScale;
  for (std::size_t i = 0; i < object().child_count(); ++i)
    object().child(i).transform().set_local_scale({inverse, inverse, 1.0f});
}

void PinchToZoomAndPan::ClampToBounds() {
  engine::UiRect* rect = _rect.get();
  engine::UiRect* parent = _parentRect.get();
  if (!rect || !parent) return;
  const engine::Vec3 scale = transform().local_scale();
  const engine::Vec2 size = rect->size();
  const engine::Vec2 parent_size = parent->size();
  const engine::Vec2 p = rect->anchored_position();
  rect->set_anchored_position({clamp_axis(p.x, scale.x * size.x, parent_size.x),
                               clamp_axis(p.y, scale.y * size.y, parent_size.y)});
}

}  // namespace app
