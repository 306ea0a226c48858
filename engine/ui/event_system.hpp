// The UI event system: turns each frame's touches into button presses, drags and drag ends.
//
// When a touch begins, its target is the topmost UiRect under it that receives input, is enabled
// and whose object is active in the hierarchy (topmost: latest in scene order, so children lie
// above their parents and later siblings above earlier ones). Rects that do not receive input
// neither catch nor block touches. Under an object with a TouchClip (a mask) and a rect, only
// touches inside that rect reach anything: what the mask hides takes no touches.
// - Press: a touch that ends (not one that is cancelled) inside its target, the target still
//   taking input, and that never became a drag, presses the nearest enabled Button on the
//   target's object or its ancestors (Button::press checks the rest).
// - Drag: a touch that moves farther than `drag_threshold` pixels from where it began becomes a
//   drag, whether or not anything receives it, and is then never a press. The nearest enabled
//   component implementing DragReceiver on the target's object or its ancestors, found at that
//   moment, gets on_drag for the move that crossed the threshold and for every later frame in
//   which the touch moved (its final frame included), then on_drag_end when the touch ends or
//   is cancelled. A receiver that is disabled or hidden at a delivery misses that event.
// - Held: after each frame's events, a button that a tap ending now would press is marked held
//   (Button::held), so that it can be drawn pressed; every other button it marked is cleared.
// Fingers are handled one after the other, in the order of this frame's touches, each from its
// own state. Targets and receivers are held by reference: one destroyed in between gets
// nothing, and no event reaches a destroyed component.
#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"

namespace engine {

class World;
class UiRect;
struct Touch;

/// Implemented (beside Component) by components that follow drags on their rect or below it.
class DragReceiver {
 public:
  virtual ~DragReceiver() = default;
  /// The drag moved to this screen position: first for the move that made it a drag.
  virtual void on_drag(Vec2 screen_position) = 0;
  /// The drag's touch ended or was cancelled, at this screen position.
  virtual void on_drag_end(Vec2 screen_position) = 0;
};

/// Implemented (beside Component) by components that clip what lies under their object to its
/// enabled UI rect, so that a touch outside the rect reaches nothing there.
class TouchClip {
 public:
  virtual ~TouchClip() = default;
};

/// The world's UI event system: World::service<EventSystem>(), made when the first UI rect
/// comes to life; from then on it delivers each frame's events in the input phase.
class EventSystem : public WorldService {
 public:
  /// How far, in pixels, a touch moves from where it began before it becomes a drag.
  static constexpr float drag_threshold = 10.0f;

  explicit EventSystem(World& world);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  /// The input phase, right after this frame's touches became readable: delivers this frame's
  /// events.
  void process_frame();

  /// The rect a touch beginning at this screen point would target, or null.
  UiRect* hit_test(Vec2 screen_point) const;
  /// The target of the finger's current touch; null when there is none or it is gone.
  UiRect* target_of(int finger_id) const;
  /// True while the finger's current touch is a drag.
  bool is_dragging(int finger_id) const;

 private:
  struct Pointer {
    int finger_id = 0;
    Vec2 start{0.0f};
    Vec2 position{0.0f};  // where the finger is now
    Ref<UiRect> target;
    bool dragging = false;
    Ref<Component> receiver;
  };

  void handle(const Touch& touch);
  void mark_held();
  Pointer* pointer(int finger_id);
  const Pointer* pointer(int finger_id) const;

  World* world_;
  std::vector<Pointer> pointers_;     // one per finger whose touch began while this system ran
  std::vector<Ref<Component>> held_;  // the buttons marked held by the last input phase
};

}  // namespace engine
