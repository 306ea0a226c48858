/*
 * Bodies of the benchmark coroutines: endless waits, whose frames last until destroyed from
 * outside, and ones that finish at once.
 */
#include "bench/support/raw_coroutine.hpp"
#include "bench/support/waiter.hpp"

namespace bench {

RawTask raw_every_step() {
  for (;;) co_await std::suspend_always{};
}

RawTask raw_every_round(RawRounds& rounds) {
  // Each pass queues the handle again, for the following round.
  for (;;) co_await RawNextRound{rounds};
}

RawTask raw_ends_at_once() {
  co_return;
}

engine::Sequence Waiter::every_frame() {
  for (;;) co_await engine::wait_frame();
}

engine::Sequence Waiter::every(double first, double period) {
  co_await engine::wait_seconds(first);
  for (;;) co_await engine::wait_seconds(period);
}

engine::Sequence Waiter::once() {
  co_return;
}

}  // namespace bench
