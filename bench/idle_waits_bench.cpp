// Pending timed waits: a frame of 1,000 components with 100,000 waits pending, none due,
// against the same frame without them; and with 1% of them due each frame, against the same
// frame plus resuming as many raw coroutine handles.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/raw_coroutine.hpp"
#include "bench/support/waiter.hpp"

namespace bench {
namespace {

constexpr std::size_t components = 1'000;
constexpr std::size_t waits = 100'000;

void build_components(engine::Scene& s) {
  for (std::size_t i = 0; i < components; ++i) add_mixed(s.create_object("Object"), i);
}

struct FrameWithWaits {
  BenchWorld with{[](engine::Scene& s) {
    build_components(s);
    s.create_object("Owner").add<Waiter>();
  }};
  BenchWorld alone{build_components};
  Waiter& owner = *with.scene().find_first<Waiter>();
};

void BM_IdleWaits(benchmark::State& state) {
  FrameWithWaits f;
  for (std::size_t i = 0; i < waits; ++i) f.owner.every(1e9, 1e9);
  run_paired(
      state, [&] { f.with.world.step(); }, [&] { f.alone.world.step(); },
      static_cast<double>(components));
}
BENCHMARK(BM_IdleWaits)->UseManualTime();

void BM_OnePercentDue(benchmark::State& state) {
  // Every wait lasts 100 frames; their first waits are staggered so that 1% fall due in each.
  constexpr int period_frames = 100;
  FrameWithWaits f;
  const double step = f.with.world.clock().frame_step();
  for (std::size_t i = 0; i < waits; ++i) {
    const auto phase = static_cast<double>(i % period_frames);
    f.owner.every(phase * step, period_frames * step);
  }
  f.with.world.step_frames(period_frames);

  std::vector<std::coroutine_handle<>> raw;
  for (std::size_t i = 0; i < waits / period_frames; ++i) raw.push_back(raw_every_step().handle);
  run_paired(
      state, [&] { f.with.world.step(); },
      [&] {
        f.alone.world.step();
        for (std::coroutine_handle<> h : raw) h.resume();
      },
      static_cast<double>(components));
  for (std::coroutine_handle<> h : raw) h.destroy();
}
BENCHMARK(BM_OnePercentDue)->UseManualTime();

}  // namespace
}  // namespace bench
