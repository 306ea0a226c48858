// Pending timed waits: a frame of 1,000 components with 100,000 waits pending, none due,
// against the same frame without them; and with 1% of them due each frame, against the same
// frame without them plus resuming as many raw coroutine handles.
//
// "Without them" is the same world with its scheduler's contents swapped out for an empty one
// for the baseline's frames: two worlds built alike still differ by several percent from memory
// layout alone, which would swamp a one-percent goal. Swapping is a few pointer moves, under a
// thousandth of the frame, and is charged to the baseline.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/raw_coroutine.hpp"
#include "bench/support/waiter.hpp"

namespace bench {
namespace {

constexpr std::size_t components = 1'000;
constexpr std::size_t waits = 100'000;

struct FrameWithWaits {
  BenchWorld w{[](engine::Scene& s) {
    for (std::size_t i = 0; i < components; ++i) add_mixed(s.create_object("Object"), i);
    s.create_object("Owner").add<Waiter>();
  }};
  Waiter& owner = *w.scene().find_first<Waiter>();
  engine::Scheduler parked{w.world.clock()};

  void step_without_waits() {
    std::swap(w.world.scheduler(), parked);
    w.world.step();
    std::swap(w.world.scheduler(), parked);
  }
};

void BM_IdleWaits(benchmark::State& state) {
  FrameWithWaits f;
  for (std::size_t i = 0; i < waits; ++i) f.owner.every(1e9, 1e9);
  run_paired(
      state, [&] { f.w.world.step(); }, [&] { f.step_without_waits(); },
      static_cast<double>(components));
}
BENCHMARK(BM_IdleWaits)->UseManualTime();

void BM_OnePercentDue(benchmark::State& state) {
  // Every wait lasts 100 frames; their first waits are staggered so that 1% fall due in each.
  constexpr int period_frames = 100;
  FrameWithWaits f;
  const double step = f.w.world.clock().frame_step();
  for (std::size_t i = 0; i < waits; ++i) {
    const auto phase = static_cast<double>(i % period_frames);
    f.owner.every(phase * step, period_frames * step);
  }
  f.w.world.step_frames(period_frames);

  std::vector<std::coroutine_handle<>> raw;
  for (std::size_t i = 0; i < waits / period_frames; ++i) raw.push_back(raw_every_step().handle);
  run_paired(
      state, [&] { f.w.world.step(); },
      [&] {
        f.step_without_waits();
        for (std::coroutine_handle<> h : raw) h.resume();
      },
      static_cast<double>(components));
  for (std::coroutine_handle<> h : raw) h.destroy();
}
BENCHMARK(BM_OnePercentDue)->UseManualTime();

}  // namespace
}  // namespace bench
