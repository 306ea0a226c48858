// The bare limit of timed sequences: a coroutine with no owner, no handle table and no
// scheduler, resumed by hand.
#pragma once

#include <coroutine>

namespace bench {

/// A coroutine whose frame outlives its last step until its handle is destroyed.
struct RawTask {
  struct promise_type {
    RawTask get_return_object() {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {}
  };
  std::coroutine_handle<promise_type> handle;
};

/// Suspends at every step, forever: the raw twin of a sequence waiting one frame at a time.
RawTask raw_every_step();
/// Ends in its first step; its frame waits at the end for the caller to destroy it.
RawTask raw_ends_at_once();

}  // namespace bench
