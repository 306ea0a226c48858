#include "engine/core/sequence.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

Sequence Sequence::promise_type::get_return_object() {
  auto frame = std::coroutine_handle<promise_type>::from_promise(*this);
  handle = HandleTable::shared().add(frame.address());
  Scheduler& scheduler = owner->world().scheduler();
  frame_waits = &scheduler.frame_waits();
  start_order = scheduler.next_start_order();
  adopt(*owner, frame, handle);
  // A sequence started by a destroyed component may run its first step but never resumes.
  if (owner->is_destroyed()) {
    HandleTable::shared().revoke(handle);
    cancelled = true;
  }
  return Sequence(handle);
}

void Sequence::promise_type::unhandled_exception() noexcept {
  owner->log().error(fmt::format("A timed sequence of {} on \"{}\" stopped on an exception.",
                                 owner->type_name(), owner->object().path()));
}

Sequence::promise_type::~promise_type() {
  if (waits_a_frame) frame_waits->frame_freed();
  HandleTable::shared().revoke(handle);
  release(*owner, std::coroutine_handle<promise_type>::from_promise(*this));
}

void Sequence::adopt(Component& owner, std::coroutine_handle<> frame, Handle h) {
  owner.sequences_.push_back({frame, h});
}

void Sequence::release(Component& owner, std::coroutine_handle<> frame) {
  if (owner.freeing_) return;  // the owner is destroying its frames and drops its lists itself
  // Mostly the latest started ends first: look from the back.
  auto& owned = owner.sequences_;
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    if (it->frame == frame) {
      owned.erase(std::next(it).base());
      return;
    }
  }
}

void Sequence::promise_type::schedule(WaitClock wait_clock, double seconds) {
  // Every revocation of the handle comes with the owner's destruction, which cancels.
  if (cancelled) return;
  if (wait_clock == WaitClock::frame) {
    schedule_next_frame();
  } else {
    World& world = owner->world();
    world.scheduler().add(wait_clock, seconds, handle, start_order, world.clock());
  }
}

}  // namespace engine
