/*
 * Turns finger events fed at any time into one touch per finger per frame. feed() queues press,
 * move, release and cancel on the finger; begin_frame() takes from each queue what fits into one
 * phase and leaves the rest for later frames, so a quick tap still shows a beginning and an end. A
 * lifted finger is shown once more and let go by the next begin_frame().
 */
#include "engine/input.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log.hpp"

namespace engine {

const char* to_string(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::began:
      return "began";
    case TouchPhase::moved:
      return "moved";
    case TouchPhase::stationary:
      return "stationary";
    case TouchPhase::ended:
      return "ended";
    case TouchPhase::cancelled:
      return "cancelled";
  }
  return "began";
}

Input::Finger* Input::finger(int id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

const Input::Finger* Input::finger(int id) const {
  for (const Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

void Input::feed(int finger_id, Event event) {
  Finger* f = finger(finger_id);
  if (!f) {
    if (event.kind != EventKind::press) return;  // nothing to move or lift
    Finger fresh;
    fresh.id = finger_id;
    fingers_.push_back(std::move(fresh));
    f = &fingers_.back();
  }
  f->pending.push_back(event);
}

void Input::press(int finger_id, Vec2 position) {
  if (!is_finite(position)) {
    log_->error(fmt::format("Refused a touch of finger {} at a non-finite position.", finger_id));
    return;
  }
  if (is_down(finger_id)) {
    // is_down() also counts queued events, so a finger whose release is still waiting reads as
    // down. Its new press is accepted behind that release and begins a new touch in a later frame.
    const Finger* f = finger(finger_id);
    const bool lifts = !f->pending.empty() && (f->pending.back().kind == EventKind::release ||
                                               f->pending.back().kind == EventKind::cancel);
    if (!lifts) return;  // already down: a second press of the same finger means nothing
  }
  feed(finger_id, Event{EventKind::press, position});
}

void Input::move(int finger_id, Vec2 position) {
  if (!is_finite(position)) {
    log_->error(fmt::format("Refused a move of finger {} to a non-finite position.", finger_id));
    return;
  }
  feed(finger_id, Event{EventKind::move, position});
}

void Input::release(int finger_id) {
  feed(finger_id, Event{EventKind::release, {}});
}
void Input::cancel(int finger_id) {
  feed(finger_id, Event{EventKind::cancel, {}});
}

bool Input::is_down(int finger_id) const {
  const Finger* f = finger(finger_id);
  return f && ((f->down && !f->ending) || !f->pending.empty());
}

void Input::begin_frame() {
  touches_.clear();
  // Fingers whose ended frame has been shown leave, unless they pressed again since.
  for (Finger& f : fingers_) {
    if (f.ending) {
      f.down = false;
      f.ending = false;
    }
  }
  std::erase_if(fingers_, [](const Finger& f) { return !f.down && f.pending.empty(); });

  for (Finger& f : fingers_) {
    const Vec2 before = f.position;
    std::size_t used = 0;
    Touch t{f.id, TouchPhase::stationary, f.position, {0.0f, 0.0f}};
    if (!f.down) {
      // The first event is a press: it makes this frame's began, with any moves after it.
      t.phase = TouchPhase::began;
      // The erase above dropped fingers that are neither down nor hold events, so there is a first
      // entry to read.
      f.position = f.pending[0].position;
      used = 1;
      // Stops at a release, which waits for the next frame. Press, move and release fed together
      // give began with two events used, then ended with one; the frame after that drops the
      // finger.
      while (used < f.pending.size() && f.pending[used].kind == EventKind::move)
        f.position = f.pending[used++].position;
      f.down = true;
      t.position = f.position;
      t.delta = {0.0f, 0.0f};
    } else {
      while (used < f.pending.size() && f.pending[used].kind == EventKind::move)
        f.position = f.pending[used++].position;
      t.position = f.position;
      // Moves queued one after another merge into one: from x 10, moves to 14 and 20 give a delta
      // of 10. A lift right behind them keeps this delta and changes just the phase.
      t.delta = f.position - before;
      t.phase = t.delta != Vec2(0.0f) ? TouchPhase::moved : TouchPhase::stationary;
      if (used < f.pending.size()) {
        const EventKind k = f.pending[used].kind;
        if (k == EventKind::release || k == EventKind::cancel) {
          t.phase = k == EventKind::release ? TouchPhase::ended : TouchPhase::cancelled;
          f.ending = true;
          ++used;
        }
      }
    }
    f.pending.erase(f.pending.begin(), f.pending.begin() + static_cast<std::ptrdiff_t>(used));
    touches_.push_back(t);
  }
}

}  // namespace engine
