#include "engine/core/input.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"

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

bool Input::Finger::held() const {
  if (!pending.empty()) {
    const EventKind last = pending.back().kind;
    return last == EventKind::press || last == EventKind::move;
  }
  return down && !ending;
}

void Input::feed(int finger_id, Event event) {
  Finger* f = finger(finger_id);
  // A move or a lift of a finger that is not down means nothing; kept, it would later be read
  // as the start of a new touch.
  if (event.kind != EventKind::press && !(f && f->held())) return;
  if (!f) {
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
  const Finger* f = finger(finger_id);
  if (f && f->held()) return;  // already down: a second press of the same finger means nothing
  feed(finger_id, Event{EventKind::press, position, ++presses_fed_});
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

const Touch& Input::touch(int index) const {
  if (index < 0 || index >= touch_count()) {
    log_->error(
        fmt::format("There is no touch {} in this frame (it has {}).", index, touch_count()));
    static const Touch none{};
    return none;
  }
  return touches_[static_cast<std::size_t>(index)];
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
  // Fingers that touch down this frame come after those still down, in the order of their
  // presses: a finger lifted and pressed again is a new touch, not the one it was.
  const auto arriving = std::stable_partition(fingers_.begin(), fingers_.end(),
                                              [](const Finger& f) { return f.down; });
  std::stable_sort(arriving, fingers_.end(), [](const Finger& a, const Finger& b) {
    return a.pending.front().order < b.pending.front().order;
  });

  for (Finger& f : fingers_) {
    const Vec2 before = f.position;
    std::size_t used = 0;
    Touch t{f.id, TouchPhase::stationary, f.position, {0.0f, 0.0f}};
    if (!f.down) {
      // The first event is a press: it makes this frame's began, with any moves after it.
      t.phase = TouchPhase::began;
      f.position = f.pending[0].position;
      used = 1;
      while (used < f.pending.size() && f.pending[used].kind == EventKind::move)
        f.position = f.pending[used++].position;
      f.down = true;
      t.position = f.position;
      t.delta = {0.0f, 0.0f};
    } else {
      while (used < f.pending.size() && f.pending[used].kind == EventKind::move)
        f.position = f.pending[used++].position;
      t.position = f.position;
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
