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

#include "engine/core/handle_table.hpp"

namespace engine {

class Clock;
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

    /// Hands the suspended sequence to the scheduler; nothing if its owner is destroyed.
    void schedule(WaitClock wait_clock, double seconds);

    Component* owner;
    // The owner's world's, kept at the start: a component never changes worlds.
    Scheduler* scheduler = nullptr;
    const Clock* clock = nullptr;
    Handle handle;
    std::uint64_t start_order = 0;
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
  static void adopt(Component& owner, std::coroutine_handle<> frame, Handle h);
  static void release(Component& owner, std::coroutine_handle<> frame);
  static bool owner_gone(const Component& owner);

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
inline detail::WaitAwaiter wait_frame() {
  return {WaitClock::frame, 0.0};
}

}  // namespace engine
