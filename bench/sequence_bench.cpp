// Timed sequences: resuming N sequences that each wait one frame, against resuming N raw
// coroutine handles; starting and ending a sequence, against making, running and destroying a
// raw coroutine that ends in its first step.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/raw_coroutine.hpp"
#include "bench/support/waiter.hpp"

namespace bench {
namespace {

// Sequences are spread over owners, a thousand each, as a scene of many sculptures would.
constexpr std::size_t sequences_per_owner = 1'000;

void BM_SequenceResume(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  BenchWorld w([n](engine::Scene& s) {
    for (std::size_t i = 0; i < (n + sequences_per_owner - 1) / sequences_per_owner; ++i)
      s.create_object("Owner").add<Waiter>();
  });
  const std::vector<Waiter*> owners = w.scene().find_all<Waiter>();
  for (std::size_t i = 0; i < n; ++i) owners[i / sequences_per_owner]->every_frame();

  std::vector<std::coroutine_handle<>> raw;
  for (std::size_t i = 0; i < n; ++i) raw.push_back(raw_every_step().handle);
  run_paired(
      state, [&] { w.world.step(); },
      [&] {
        for (std::coroutine_handle<> h : raw) h.resume();
      },
      static_cast<double>(n));
  for (std::coroutine_handle<> h : raw) h.destroy();
}
BENCHMARK(BM_SequenceResume)->Arg(1'000)->Arg(10'000)->Arg(100'000)->UseManualTime();

void BM_SequenceStartEnd(benchmark::State& state) {
  BenchWorld w([](engine::Scene& s) { s.create_object("Owner").add<Waiter>(); });
  Waiter& owner = *w.scene().find_first<Waiter>();
  run_paired(
      state, [&] { benchmark::DoNotOptimize(owner.once()); },
      [] { raw_ends_at_once().handle.destroy(); });
}
BENCHMARK(BM_SequenceStartEnd)->UseManualTime();

}  // namespace
}  // namespace bench
