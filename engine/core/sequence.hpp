// Timed sequences: C++20 coroutines owned by the component that starts them.
//
// A function returning Sequence whose first parameter is a component is a timed sequence owned
// by that component: a member function of a component (its `this`), or a free function taking
// the owner first (`Sequence fill(Component& owner, ...)`, started as `fill(*this, ...)`).
// Calling it runs its first step at once, inside the call; each `co_await` of a wait hands it to
// the world's scheduler, which resumes it in the resume phase of a later frame. The frame belongs
// to the owner: destroying the owner (alone, with its object or with the scene) ends the sequence
// at once and frees it at the end of the frame, and nothing resumes it after that.
//
//   Sequence Door::Open() {
//     co_await engine::wait_seconds(2.0);   // scaled frame time
//     co_await engine::wait_real_seconds(1.0);
//     co_await engine::wait_frame();
//     co_await Swing(*this, 90.0f);         // another sequence, to its end
//   }
//
// Resume order. In the resume phase the scheduler resumes every sequence whose wait is over, by
// clock: first the one-frame waits, then the scaled-time waits, then the real-time waits; within a
// clock by due time, then by start order (one-frame waits by start order alone). So a real
// wait that fell due before a scaled one still resumes after it, in the same frame. A wait
// begun in frame F never ends before frame F + 1, and waits begun while the resume phase runs wait
// for a later frame.
//
// Awaiting a sequence. `co_await s` on a started sequence `s` suspends the awaiting sequence
// until `s` ends:
// - `s` runs its first step at once, inside the call that starts it; if it is not running by the
//   `co_await` (it never waited, it has ended, its owner was destroyed, it was never started),
//   the awaiting sequence goes on at once, without a frame passing.
// - Otherwise `s` waits on its own and keeps its own start order (a sub-sequence started by the
//   sequence that awaits it comes after that one). When `s` ends, the awaiting sequence resumes
//   at once, right after the last step of `s`, in the same frame and at the same point of it,
//   before the scheduler resumes anything else.
// - Destroying the owner of the awaiting sequence ends it: it never resumes, even when `s`
//   ends. When `s` and the awaiting sequence share their owner, destroying it ends both.
// - When `s` is ended by the destruction of its owner (another component) while awaited, the
//   awaiting sequence goes on as after a one-frame wait begun when that owner is freed (the
//   end-of-frame phase of the frame it was destroyed in, or of the next frame when destroyed
//   between frames).
// - A sequence has at most one awaiting sequence at a time; a second one while the first still
//   waits is a programmer error (asserted; without assertions the second goes on at once), and
//   so is a sequence awaiting itself.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <type_traits>

#include "engine/core/frame_waits.hpp"
#include "engine/core/handle_table.hpp"
#include "engine/core/pool.hpp"

namespace engine {

class Component;
class Scheduler;

enum class WaitClock { scaled, real, frame };

class Sequence {
 public:
  struct promise_type;

  // Ends a sequence: resumes the sequence awaiting it, if any, once its own frame is gone.
  struct FinalAwaiter {
    bool nobody_waits;
    bool await_ready() const noexcept { return nobody_waits; }
    void await_suspend(std::coroutine_handle<promise_type> frame) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    // The owner is the first parameter: the implicit object parameter of a member function
    // (g++ 12 deduces Self as a reference there, hence remove_cvref) or a free function's first.
    template <class Self, class... Args>
    promise_type(Self& self, Args&&...) : owner(&self) {
      static_assert(std::derived_from<std::remove_cvref_t<Self>, Component>,
                    "a timed sequence must be owned by a component: a member function of one, or "
                    "a function taking one first");
    }

    Sequence get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept {
      waits_a_frame = false;
      return {!awaited};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    ~promise_type();

    // Frames come from the engine's pools, side by side in the order they start.
    static void* operator new(std::size_t size) { return pool_allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool_release(p, size); }

    /// Hands the suspended sequence to the scheduler; nothing once its owner is destroyed.
    void schedule(WaitClock wait_clock, double seconds);
    void schedule_next_frame() {
      if (cancelled) return;
      waits_a_frame = true;
      frame_waits->push(std::coroutine_handle<promise_type>::from_promise(*this).address(), handle,
                        start_order);
    }

    // What a one-frame wait and its resume read comes first, next to the frame's own resume
    // pointers, so that they share a cache line with them. The timed waits find the scheduler
    // and the clock through the owner's world.
    FrameWaits* frame_waits = nullptr;
    Handle handle;
    std::uint64_t start_order = 0;
    bool cancelled = false;  // the owner is destroyed: it never resumes again
    // Its latest wait was one frame: an entry of frame_waits may still name it. Left set once
    // it resumes (the entry is gone then, so freeing the frame only costs a needless check).
    bool waits_a_frame = false;
    // Another sequence awaits its end; who, is kept aside (awaits are rare, frames many).
    bool awaited = false;
    Component* owner;
  };

  /// An unset handle: no sequence was started.
  Sequence() = default;

  /// Set once a sequence was started; stays set after it ends.
  [[nodiscard]] bool is_set() const { return handle_.slot != 0; }
  explicit operator bool() const { return is_set(); }
  /// True while the sequence can still resume: started, not finished, owner alive.
  [[nodiscard]] bool is_running() const { return HandleTable::shared().lookup(handle_) != nullptr; }

  friend bool operator==(const Sequence&, const Sequence&) = default;

  /// Awaits the end of this sequence from inside another (see the rules above).
  struct Awaiter {
    Handle awaited;
    bool await_ready() const noexcept { return HandleTable::shared().lookup(awaited) == nullptr; }
    bool await_suspend(std::coroutine_handle<promise_type> waiting) const noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {handle_}; }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  // Component keeps its frames private; these are the only ways in.
  friend class Component;
  static void adopt(Component& owner, std::coroutine_handle<> frame, Handle h);
  static void release(Component& owner, std::coroutine_handle<> frame);
  /// The owner is destroyed: the sequence of that frame never resumes.
  static void cancel(std::coroutine_handle<> frame) {
    std::coroutine_handle<promise_type>::from_address(frame.address()).promise().cancelled = true;
  }

  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  WaitClock clock;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    h.promise().schedule(clock, seconds);
  }
  void await_resume() const noexcept {}
};
// Holds nothing, so that waiting a frame adds nothing to the coroutine frame.
struct FrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    h.promise().schedule_next_frame();
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled frame time; with the time scale at 0 it never ends.
inline detail::WaitAwaiter wait_seconds(double seconds) {
  return {WaitClock::scaled, seconds};
}
/// Waits `seconds` of real (unscaled) time.
inline detail::WaitAwaiter wait_real_seconds(double seconds) {
  return {WaitClock::real, seconds};
}
/// Waits until the next frame's resume phase.
inline detail::FrameAwaiter wait_frame() {
  return {};
}

}  // namespace engine
