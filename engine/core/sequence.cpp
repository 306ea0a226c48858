#include "engine/core/sequence.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/assert.hpp"
#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {

std::uint64_t key_of(Handle h) {
  return (std::uint64_t{h.slot} << 32) | h.generation;
}

// The sequence awaiting each awaited sequence, by the awaited one's handle. Process-wide like the
// handle table, and never freed: frames may be freed after every static is gone.
std::unordered_map<std::uint64_t, Handle>& awaiting_sequences() {
  static auto* awaiting = new std::unordered_map<std::uint64_t, Handle>;
  return *awaiting;
}

// Takes the sequence awaiting `p`, leaving it awaited by nobody.
Handle take_awaiting(Sequence::promise_type& p) {
  if (!p.awaited) return Handle{};
  p.awaited = false;
  auto& awaiting = awaiting_sequences();
  const auto it = awaiting.find(key_of(p.handle));
  if (it == awaiting.end()) return Handle{};
  const Handle waiting = it->second;
  awaiting.erase(it);
  return waiting;
}

}  // namespace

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
  // Still awaited here means ended by the owner's destruction, not by its last step (which
  // hands the awaiting sequence on first): the awaiting one goes on at the next safe point.
  if (void* waiting = HandleTable::shared().lookup(take_awaiting(*this)))
    std::coroutine_handle<promise_type>::from_address(waiting).promise().schedule(WaitClock::frame,
                                                                                  0.0);
}

void Sequence::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> frame) const noexcept {
  const Handle waiting = take_awaiting(frame.promise());
  frame.destroy();
  if (void* next = HandleTable::shared().lookup(waiting))
    std::coroutine_handle<>::from_address(next).resume();
}

bool Sequence::Awaiter::await_suspend(std::coroutine_handle<promise_type> waiting) const noexcept {
  HandleTable& table = HandleTable::shared();
  void* frame = table.lookup(awaited);
  if (!frame) return false;
  PLINTH_ASSERT(frame != waiting.address());
  if (frame == waiting.address()) return false;
  promise_type& target = std::coroutine_handle<promise_type>::from_address(frame).promise();
  Handle& slot = awaiting_sequences()[key_of(awaited)];
  PLINTH_ASSERT(table.lookup(slot) == nullptr);
  if (table.lookup(slot) != nullptr) return false;
  // Recorded even when the waiting sequence's owner was just destroyed: its handle is revoked
  // then, so nothing resumes it.
  slot = waiting.promise().handle;
  target.awaited = true;
  waiting.promise().waits_a_frame = false;
  return true;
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
    waits_a_frame = false;
    World& world = owner->world();
    world.scheduler().add(wait_clock, seconds, handle, start_order, world.clock());
  }
}

}  // namespace engine
