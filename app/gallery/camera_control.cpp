/*
 * Turns each frame's touches into moves of the camera and then corrects the result so the
 * sculpture stays in view. Every update applies the pending start size once, passes one or two
 * touches to a handler that picks pan, orbit or zoom, and finishes with the free-area correction.
 * Zoom and correction both measure the sculpture's box through the same screen projection, one to
 * limit the size, the other to shift the position. The camera is fetched in the first-frame step,
 * which has to come before any update that sizes, zooms or measures.
 */
#include "app/gallery/camera_control.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/look_at_constraint.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace app {

void CameraControl::describe(engine::TypeBuilder<CameraControl>& t) {
  t.setting("zoomSpeed", &CameraControl::zoomSpeed)
      .setting("moveSpeed", &CameraControl::moveSpeed)
      .setting("minZoom", &CameraControl::minZoom)
      .setting("maxZoom", &CameraControl::maxZoom)
      .setting("rotationSpeed", &CameraControl::rotationSpeed)
      .setting("orthographicsize", &CameraControl::orthographicsize)
      .setting("isOrbiting", &CameraControl::isOrbiting)
      .setting("sculpt", &CameraControl::sculpt)
      .setting("freeAreaMin", &CameraControl::freeAreaMin)
      .setting("freeAreaMax", &CameraControl::freeAreaMax)
      .setting("sculptBoundsMin", &CameraControl::sculptBoundsMin)
      .setting("sculptBoundsMax", &CameraControl::sculptBoundsMax)
      .readout("cameraComponent", [](const CameraControl& c) { return c.cameraComponent; })
      .readout("panFingerId", [](const CameraControl& c) { return c.panFingerId; })
      .readout("firstupdate", [](const CameraControl& c) { return c.firstupdate; })
      .op("SetSculpt", &CameraControl::SetSculpt)
      .op("ToggleOrbitMode", &CameraControl::ToggleOrbitMode)
      .op("setLookAtConstraint", &CameraControl::setLookAtConstraint);
}

void CameraControl::on_create() {
  instance.claim(*this);
}

// Without a camera, panning and orbiting still work because they use only this object's transform;
// the start size, zoom and free-area correction are skipped.
void CameraControl::on_first_frame() {
  cameraComponent = engine::Ref<engine::Camera>(object().get<engine::Camera>());
  if (cameraComponent.empty()) {
    faults_.report(fmt::format(
        "CameraControl: the scene object \"{}\" has no camera, so it can neither size nor zoom "
        "the view.",
        object().path()));
  }
}

void CameraControl::on_update() {
  // The flag is cleared even when there is no camera, so the start size gets a single chance and
  // never overrides a later zoom.
  if (firstupdate) {
    if (engine::Camera* cam = cameraComponent.get()) cam->set_orthographic_size(orthographicsize);
    firstupdate = false;
  }
  const engine::Input& input = world().input();
  // Three or more touches match neither branch and move nothing.
  if (input.touch_count() == 1) {
    handle_one_touch(input.touch(0));
  } else if (input.touch_count() == 2) {
    handle_two_touches(input.touch(0), input.touch(1));
  }
  // Runs after the gestures so that it sees the camera where they left it, and also without
  // touches, since the pivot or the size can be changed from outside.
  KeepSculptInFreeArea();
}

// A finger that joins a second one is never recorded. If finger 0 starts alone, finger 1 joins and
// finger 0 lifts, finger 1 is ignored here; if finger 1 lifts instead, finger 0 goes on dragging.
void CameraControl::handle_one_touch(const engine::Touch& touch) {
  if (touch.phase == engine::TouchPhase::began) {
    // Only a finger that starts alone may drive the camera later.
    panFingerId = touch.finger_id;
    return;
  }
  if (touch.finger_id != panFingerId || touch.phase != engine::TouchPhase::moved) return;
  if (isOrbiting) {
    OrbitCamera(touch);
  } else {
    PanCamera(touch.delta);
  }
}

// One moving finger is enough. If the other's delta is zero, the direction test fails and the
// gesture counts as a zoom. A pan follows the first touch alone, so two fingers pan no faster than
// one.
void CameraControl::handle_two_touches(const engine::Touch& touch0, const engine::Touch& touch1) {
  if (touch0.phase != engine::TouchPhase::moved && touch1.phase != engine::TouchPhase::moved)
    return;
  if (AreTouchesMovingInSameDirection(touch0, touch1)) {
    PanCamera(touch0.delta);
  } else {
    ZoomCamera(touch0, touch1);
  }
}

// The delta is taken along the camera's own axes, so the pan follows the view after an orbit too.
// With `moveSpeed` 0.1, a drag of 20 pixels to the right moves the camera 2 units to its left.
void CameraControl::PanCamera(engine::Vec2 panDelta) {
  engine::Transform& t = transform();
  // Moving the camera against the finger makes the scene follow it.
  const engine::Vec3 local(panDelta.x * moveSpeed, panDelta.y * moveSpeed, 0.0f);
  t.set_position(t.position() - t.direction_to_world(local));
}

void CameraControl::OrbitCamera(const engine::Touch& touch) {
  const engine::SceneObject* pivot = sculpt.get();
  if (!pivot) return;
  engine::Transform& t = transform();
  // Yaw turns about the world's up axis, so sideways drags add no roll. With `rotationSpeed` 0.2,
  // a drag of 10 pixels gives 2 degrees.
  t.rotate_around(pivot->transform().position(), engine::world_up, -touch.delta.x * rotationSpeed);
  // The right axis after the first turn, and the pivot read again.
  t.rotate_around(pivot->transform().position(), t.right(), touch.delta.y * rotationSpeed);
}

void CameraControl::ZoomCamera(const engine::Touch& touch1, const engine::Touch& touch2) {
  engine::Camera* cam = cameraComponent.get();
  if (!cam) return;
  // Subtracting the deltas recovers last frame's finger positions, so no distance has to be stored
  // between frames. Fingers going from 200 to 220 pixels apart at `zoomSpeed` 0.5 lower the size
  // by 10, which brings the view closer.
  const engine::Vec2 previous1 = touch1.position - touch1.delta;
  const engine::Vec2 previous2 = touch2.position - touch2.delta;
  const float previous_distance = glm::distance(previous1, previous2);
  const float current_distance = glm::distance(touch1.position, touch2.position);
  float size = cam->orthographic_size() + (previous_distance - current_distance) * zoomSpeed;
  // The stricter limit wins: with `minZoom` 5 and a box that needs size 12 to fit, the pinch stops
  // at 12. A fitting size of 0 leaves `minZoom` in charge.
  const float lowest = std::max(minZoom, fitting_size());
  if (size < lowest) {
    size = lowest;
  } else if (size > maxZoom) {
    size = maxZoom;
  }
  cam->set_orthographic_size(size);
}

// Projects the box's eight corners and takes their bounding rectangle. Only the pivot's position
// counts, so the box does not turn or scale with the sculpture. `low` and `high` are left
// untouched when this returns false.
bool CameraControl::sculpt_on_screen(engine::Vec2& low, engine::Vec2& high) const {
  const engine::Camera* cam = cameraComponent.get();
  const engine::SceneObject* pivot = sculpt.get();
  const engine::Vec3 extent = sculptBoundsMax - sculptBoundsMin;
  // A box flat in z is accepted; one without width or height counts as no box.
  if (!cam || !pivot || !cam->orthographic() || !(extent.x > 0.0f && extent.y > 0.0f)) return false;
  const engine::Vec3 origin = pivot->transform().position();
  low = engine::Vec2(std::numeric_limits<float>::max());
  high = engine::Vec2(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of `corner` picks the maximum or minimum on one axis: 5 (binary 101) takes maximum
    // x, minimum y and maximum z.
    const engine::Vec3 offset((corner & 1) ? sculptBoundsMax.x : sculptBoundsMin.x,
                              (corner & 2) ? sculptBoundsMax.y : sculptBoundsMin.y,
                              (corner & 4) ? sculptBoundsMax.z : sculptBoundsMin.z);
    const engine::Vec2 p(cam->world_to_screen(origin + offset));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return true;
}

float CameraControl::fitting_size() const {
  engine::Vec2 low;
  engine::Vec2 high;
  if (!sculpt_on_screen(low, high)) return 0.0f;
  // Orthographic: what the box spans on screen shrinks in proportion to the size.
  const engine::Vec2 free = (freeAreaMax - freeAreaMin) * world().screen_size();
  // An empty or reversed free area would make the divisions below meaningless, so it sets no
  // limit.
  if (!(free.x > 0.0f && free.y > 0.0f)) return 0.0f;
  const engine::Vec2 span = high - low;
  // The tighter axis decides. At size 20, a box of 900 by 600 pixels in a free area of 600 by 800
  // gives 20 * max(1.5, 0.75) = 30. The camera is known to exist because `sculpt_on_screen`
  // returned true.
  return cameraComponent->orthographic_size() * std::max(span.x / free.x, span.y / free.y);
}

void CameraControl::KeepSculptInFreeArea() {
  engine::Vec2 low;
  engine::Vec2 high;
  if (!sculpt_on_screen(low, high)) return;
  const engine::Vec2 screen = world().screen_size();
  const engine::Vec2 free_low = freeAreaMin * screen;
  const engine::Vec2 free_high = freeAreaMax * screen;
  // Within half a pixel is inside: rounding must not nudge the camera every frame.
  constexpr float slack = 0.5f;
  engine::Vec2 shift(0.0f);  // how far the box must move on screen, in pixels
  for (int axis = 0; axis < 2; ++axis) {
    // A box too large for the area is centred instead, as fixing one edge would push out the other
    // and the camera would swing each frame. With a free range of 100 to 500, a box at 0 to 550
    // shifts by 25 and overhangs by 75 on both sides.
    if (high[axis] - low[axis] > free_high[axis] - free_low[axis] + 2.0f * slack)
      shift[axis] = (free_low[axis] + free_high[axis] - low[axis] - high[axis]) / 2.0f;
    else if (low[axis] < free_low[axis] - slack)
      shift[axis] = free_low[axis] - low[axis];
    else if (high[axis] > free_high[axis] + slack)
      shift[axis] = free_high[axis] - high[axis];
  }
  if (glm::length(shift) <= slack || !(screen.y > 0.0f)) return;
  // The camera moves against the box; a pixel spans twice the size over the screen's height.
  const float units = 2.0f * cameraComponent->orthographic_size() / screen.y;
  // The shift lies in the camera's own right and up plane, so it holds for any orbit angle. At
  // size 15 on a screen 1500 pixels high a pixel is 0.02 units, and a shift of 50 pixels moves the
  // camera 1 unit.
  engine::Transform& t = transform();
  t.set_position(t.position() - t.direction_to_world(engine::Vec3(shift * units, 0.0f)));
}

// Compares directions only: the dot product of the unit vectors is the cosine of the angle between
// them, and 0.7 admits about 45 degrees. Deltas (3, 0) and (5, 5) give 0.707 and count as the same
// way.
bool CameraControl::AreTouchesMovingInSameDirection(const engine::Touch& touch1,
                                                    const engine::Touch& touch2) {
  const auto direction = [](engine::Vec2 change) {
    const float length = std::sqrt(change.x * change.x + change.y * change.y);
    // A finger that barely moved gets a zero direction instead of a division by almost zero; the
    // dot product is then 0.
    return length > 0.00001f ? change / length : engine::Vec2(0.0f);
  };
  const engine::Vec2 d1 = direction(touch1.delta);
  const engine::Vec2 d2 = direction(touch2.delta);
  return d1.x * d2.x + d1.y * d2.y > 0.7f;
}

void CameraControl::SetSculpt(engine::Ref<engine::SceneObject> newSculpt) {
  sculpt = newSculpt;
}

void CameraControl::ToggleOrbitMode(bool enabled) {
  isOrbiting = enabled;
}

void CameraControl::setLookAtConstraint(int TransformIndex) {
  engine::LookAtConstraint* constraint = object().get<engine::LookAtConstraint>();
  if (!constraint) {
    faults_.report(fmt::format(
        "CameraControl: the scene object \"{}\" has no look-at constraint to point at source {}.",
        object().path(), TransformIndex));
    return;
  }
  // Checked before any weight is written, so a bad index leaves the current target in place.
  const int count = constraint->source_count();
  if (TransformIndex < 0 || TransformIndex >= count) {
    faults_.report(fmt::format(
        "CameraControl: the look-at constraint on \"{}\" has no source {}; it has {} {}, so no "
        "weight is changed.",
        object().path(), TransformIndex, count, count == 1 ? "source" : "sources"));
    return;
  }
  for (int i = 0; i < count; ++i) {
    // `source` is a local copy; the new weight takes effect only through `set_source`.
    engine::LookAtSource source = constraint->source(i);
    source.weight = 0.0f;
    constraint->set_source(i, source);
  }
  engine::LookAtSource chosen = constraint->source(TransformIndex);
  chosen.weight = 1.0f;
  constraint->set_source(TransformIndex, chosen);
}

}  // namespace app
