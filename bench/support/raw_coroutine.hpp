// The bare limit of timed sequences: a coroutine with no owner, no handle table and no
// scheduler, resumed by hand.
#pragma once

#include <coroutine>
#include <vector>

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

/// The least a one-frame wait can be: a waiting coroutine puts its handle on a list, and each
/// round resumes what the previous one put there, in that order.
class RawRounds {
 public:
  void push(std::coroutine_handle<> h) { next_.push_back(h); }

  void resume_round() {
    current_.swap(next_);
    for (std::coroutine_handle<> h : current_) h.resume();
    current_.clear();
  }

  /// Destroys every coroutine waiting for the next round.
  void destroy_all() {
    for (std::coroutine_handle<> h : next_) h.destroy();
    next_.clear();
  }

 private:
  std::vector<std::coroutine_handle<>> current_;
  std::vector<std::coroutine_handle<>> next_;
};

struct RawNextRound {
  RawRounds& rounds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { rounds.push(h); }
  void await_resume() const noexcept {}
};

/// Suspends at every step, forever: resumed by hand, whoever holds its handle.
RawTask raw_every_step();
/// Waits for the next round of `rounds`, forever: the raw twin of a sequence waiting one frame
/// at a time.
RawTask raw_every_round(RawRounds& rounds);
/// Ends in its first step; its frame waits at the end for the caller to destroy it.
RawTask raw_ends_at_once();

}  // namespace bench
