/*
 * Ties each coroutine frame to a handle and to its owning component. Creation enters the frame in
 * the handle table and in the owner's lists, each wait gives the scheduler the handle instead of
 * the frame, and destruction revokes the handle and takes the frame off the lists.
 */
#include "engine/sequence.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/scene_object.hpp"
#include "engine/world.hpp"

namespace engine {

Sequence Sequence::promise_type::get_return_object() {
  auto frame = std::coroutine_handle<promise_type>::from_promise(*this);
  handle = HandleTable::shared().add(frame.address());
  start_order = owner->world().scheduler().next_start_order();
  adopt(*owner, frame, handle);
  // A sequence started by a destroyed component may run its first step but never resumes.
  if (owner->is_destroyed()) HandleTable::shared().revoke(handle);
  return Sequence(handle);
}

// The exception is logged and not rethrown, so it does not reach the code that resumed the frame;
// the coroutine goes on to its final suspend point.
void Sequence::promise_type::unhandled_exception() noexcept {
  owner->log().error(fmt::format("A timed sequence of {} on \"{}\" stopped on an exception.",
                                 owner->type_name(), owner->object().path()));
}

Sequence::promise_type::~promise_type() {
  HandleTable::shared().revoke(handle);
  release(*owner, std::coroutine_handle<promise_type>::from_promise(*this), handle);
}

void Sequence::adopt(Component& owner, std::coroutine_handle<> frame, Handle h) {
  owner.sequences_.push_back(frame);
  owner.sequence_handles_.push_back(h);
}

void Sequence::release(Component& owner, std::coroutine_handle<> frame, Handle h) {
  if (owner.freeing_) return;  // the owner is destroying its frames and drops its lists itself
  std::erase(owner.sequences_, frame);
  std::erase(owner.sequence_handles_, h);
}

void Sequence::promise_type::schedule(WaitClock clock, double seconds) {
  // A revoked handle gets no wait, which is how a sequence begun on a destroyed owner ends at its
  // first one.
  if (owner->is_destroyed() || HandleTable::shared().lookup(handle) == nullptr) return;
  World& world = owner->world();
  world.scheduler().add(clock, seconds, handle, start_order, world.clock());
}

}  // namespace engine
