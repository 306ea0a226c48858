// Timed sequences: resuming N sequences that each wait one frame, against N raw coroutines that
// each wait for the next round of a plain list (a push of their handle, then a resume in push
// order: the same work without owner, cancellation or frame counting); starting and ending a
// sequence, against making, running and destroying a raw coroutine that ends in its first step.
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

  RawRounds raw;
  for (std::size_t i = 0; i < n; ++i) raw_every_round(raw);
  run_paired(
      state, [&] { w.world.step(); }, [&] { raw.resume_round(); }, static_cast<double>(n));
  raw.destroy_all();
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
