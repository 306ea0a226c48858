// Timed sequences: C++20 coroutines owned by the component that starts them.
//
// A member function of a component that returns Sequence is a timed sequence. Calling it runs
// its first step at once, inside the call; each `co_await` of a wait hands it to the world's
// scheduler, which resumes it in step 5 of a later frame. The frame belongs to the component:
// destroying the component (alone, with its object or with the scene) ends the sequence at once
// and frees it at the end of the frame, and nothing resumes it after that.
//
//   Sequence Door::Open() {
//     co_await engine::wait_seconds(2.0);   // scaled frame time
//     co_await engine::wait_real_seconds(1.0);
//     co_await engine::wait_frame();
//   }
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
  struct promise_type {
    // A sequence is a member function of a component: its implicit first parameter is the
    // component. (g++ 12 deduces Self as a reference here, hence remove_cvref.)
    template <class Self, class... Args>
    promise_type(Self& self, Args&&...) : owner(&self) {
      static_assert(std::derived_from<std::remove_cvref_t<Self>, Component>,
                    "a timed sequence must be a member function of a component");
    }

    Sequence get_return_object();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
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

    // What a wait and its resume read comes first, next to the frame's own resume pointers;
    // kept small so that a frame's first cache line holds all of it. The timed waits find the
    // scheduler and the clock through the owner's world.
    bool cancelled = false;      // the owner is destroyed: it never resumes again
    bool waits_a_frame = false;  // an entry of frame_waits names this frame
    FrameWaits* frame_waits = nullptr;
    Handle handle;
    std::uint64_t start_order = 0;
    Component* owner;
  };

  /// An unset handle: no sequence was started.
  Sequence() = default;

  /// Set once a sequence was started; stays set after it ends.
  bool is_set() const { return handle_.slot != 0; }
  explicit operator bool() const { return is_set(); }
  /// True while the sequence can still resume: started, not finished, owner alive.
  bool is_running() const { return HandleTable::shared().lookup(handle_) != nullptr; }

  friend bool operator==(const Sequence&, const Sequence&) = default;

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  // Component keeps its frames private; these are the only ways in.
  friend class Component;
  friend class SceneObject;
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
/// Waits until the next frame's step 5.
inline detail::FrameAwaiter wait_frame() {
  return {};
}

}  // namespace engine
