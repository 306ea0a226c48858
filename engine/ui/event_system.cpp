/*
 * Follows each finger from the touch that began to its end with one Pointer, and turns what
 * happens in between into presses and drags. Once per input phase, process_frame drops pointers
 * whose finger is gone, passes the touches to handle and then refreshes the held marks. The target
 * is searched for only when a touch begins; later steps test that same rect again, since it may
 * have moved, been hidden or been destroyed by then.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/input.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"

namespace engine {

namespace {

bool takes_input(const UiRect& rect) {
  return rect.receives_input() && rect.runs_this_frame();
}

// True when the object clips touches to its rect and the point lies outside it.
bool clips_away(const SceneObject& object, Vec2 point) {
  const UiRect* rect = object.get<UiRect>();
  if (!rect || !rect->enabled() || rect->is_destroyed() || rect->contains_screen_point(point))
    return false;
  for (std::size_t i = 0; i < object.component_count(); ++i) {
    const Component& c = object.component(i);
    if (!c.is_destroyed() && c.enabled() && dynamic_cast<const TouchClip*>(&c)) return true;
  }
  return false;
}

// True when no clip above the rect's object hides the point.
bool unclipped(const UiRect& rect, Vec2 point) {
  // Starts at the parent because the callers have already checked that the point lies inside the
  // rect itself.
  for (const SceneObject* o = rect.object().parent(); o; o = o->parent())
    if (clips_away(*o, point)) return false;
  return true;
}

// Pre-order walk of the active hierarchy: a later hit lies above every earlier one.
void find_topmost(const SceneObject& object, Vec2 point, UiRect*& topmost) {
  // Returning here skips the whole subtree, so nothing below an inactive object or outside a clip
  // can be hit.
  if (!object.active_in_hierarchy() || clips_away(object, point)) return;
  UiRect* rect = object.get<UiRect>();
  if (rect && takes_input(*rect) && rect->contains_screen_point(point)) topmost = rect;
  // Children are visited even when the object's own rect was missed: a child may reach beyond its
  // parent's rect and still take the touch.
  for (std::size_t i = 0; i < object.child_count(); ++i)
    find_topmost(object.child(i), point, topmost);
}

// The first enabled, live component of `object` or its nearest ancestor that is a T.
template <class T>
Component* nearest(SceneObject& object) {
  for (SceneObject* o = &object; o; o = o->parent()) {
    for (std::size_t i = 0; i < o->component_count(); ++i) {
      Component& c = o->component(i);
      // The match is returned as a Component because DragReceiver is not one, and the result has
      // to fit a Ref<Component>. The cast finds T through the component's full type.
      if (!c.is_destroyed() && c.enabled() && dynamic_cast<T*>(&c)) return &c;
    }
  }
  return nullptr;
}

DragReceiver* live_receiver(const Ref<Component>& ref) {
  Component* c = ref.get();
  if (!c || !c->enabled() || !c->object().active_in_hierarchy()) return nullptr;
  return dynamic_cast<DragReceiver*>(c);
}

}  // namespace

UiRect* EventSystem::hit_test(Vec2 screen_point) const {
  const Scene* scene = world_->scene();
  if (!scene) return nullptr;
  UiRect* topmost = nullptr;
  for (std::size_t i = 0; i < scene->root_count(); ++i)
    find_topmost(scene->root(i), screen_point, topmost);
  return topmost;
}

EventSystem::EventSystem(World& world) : world_(&world) {
  // The callback captures `this`, so the system must stay at its address for as long as the world
  // runs the phase.
  world.add_input_phase([this] { process_frame(); });
}

EventSystem::Pointer* EventSystem::pointer(int finger_id) {
  for (Pointer& p : pointers_)
    if (p.finger_id == finger_id) return &p;
  return nullptr;
}

const EventSystem::Pointer* EventSystem::pointer(int finger_id) const {
  for (const Pointer& p : pointers_)
    if (p.finger_id == finger_id) return &p;
  return nullptr;
}

UiRect* EventSystem::target_of(int finger_id) const {
  const Pointer* p = pointer(finger_id);
  return p ? p->target.get() : nullptr;
}

bool EventSystem::is_dragging(int finger_id) const {
  const Pointer* p = pointer(finger_id);
  return p && p->dragging;
}

void EventSystem::process_frame() {
  // Events may change anything, even feed new touches; this frame's list is taken first.
  const std::vector<Touch> touches = world_->input().touches();
  std::erase_if(pointers_, [&](const Pointer& p) {
    return std::none_of(touches.begin(), touches.end(),
                        [&](const Touch& t) { return t.finger_id == p.finger_id; });
  });
  for (const Touch& t : touches) handle(t);
  mark_held();
}

void EventSystem::mark_held() {
  // All old marks are cleared before new ones are set, so a button the finger has left needs no
  // case of its own. A button under two fingers is listed twice, which merely clears its flag
  // twice. The cast holds because mark_held adds only buttons to the list.
  for (const Ref<Component>& ref : held_)
    if (Component* c = ref.get()) static_cast<Button*>(c)->set_held(false);
  held_.clear();
  for (const Pointer& p : pointers_) {
    UiRect* target = p.target.get();
    // These tests mirror the ones handle() makes before a press; change them together, or a button
    // could look pressed without reacting.
    if (p.dragging || !target || !takes_input(*target) ||
        !target->contains_screen_point(p.position) || !unclipped(*target, p.position))
      continue;
    auto* button = static_cast<Button*>(nearest<Button>(target->object()));
    if (!button || !button->can_press()) continue;
    button->set_held(true);
    held_.emplace_back(button);
  }
}

void EventSystem::handle(const Touch& touch) {
  if (touch.phase == TouchPhase::began) {
    // Keeps one pointer per finger when an id begins again while its old pointer is still listed;
    // pointer() returns the first match and would otherwise find the old one.
    std::erase_if(pointers_, [&](const Pointer& p) { return p.finger_id == touch.finger_id; });
    pointers_.push_back(Pointer{touch.finger_id,
                                touch.position,
                                touch.position,
                                Ref<UiRect>(hit_test(touch.position)),
                                false,
                                {}});
    return;
  }
  Pointer* found = pointer(touch.finger_id);
  if (!found) return;  // began before this system watched, or was dropped

  // Settle this finger's state before any event runs: events may reach back into the system.
  Pointer state = *found;
  state.position = touch.position;
  const bool ends = touch.phase == TouchPhase::ended || touch.phase == TouchPhase::cancelled;
  bool drag_move = false;
  if (touch.delta != Vec2(0.0f)) {
    // Measured from the start point, not from the last frame, so slow movement adds up. From (100,
    // 100), a move to (106, 108) is exactly 10 pixels and not yet a drag; (107, 108) is about 10.6
    // and becomes one. Moving back does not undo it.
    if (!state.dragging && glm::distance(touch.position, state.start) > drag_threshold) {
      state.dragging = true;
      if (UiRect* target = state.target.get())
        state.receiver = Ref<Component>(nearest<DragReceiver>(target->object()));
    }
    drag_move = state.dragging;
  }
  // The list is updated before any event is delivered, because an event that reaches back into the
  // system may change pointers_ and leave `found` dangling.
  if (ends) {
    std::erase_if(pointers_, [&](const Pointer& p) { return p.finger_id == touch.finger_id; });
  } else {
    *found = state;
  }

  if (drag_move) {
    if (DragReceiver* r = live_receiver(state.receiver)) r->on_drag(touch.position);
  }
  if (!ends) return;
  if (state.dragging) {
    // Looked up again, since the on_drag call just above may have disabled or destroyed the
    // receiver.
    if (DragReceiver* r = live_receiver(state.receiver)) r->on_drag_end(touch.position);
    return;
  }
  if (touch.phase != TouchPhase::ended) return;
  UiRect* target = state.target.get();
  if (!target || !takes_input(*target) || !target->contains_screen_point(touch.position) ||
      !unclipped(*target, touch.position))
    return;
  if (Component* button = nearest<Button>(target->object())) static_cast<Button*>(button)->press();
}

}  // namespace engine
