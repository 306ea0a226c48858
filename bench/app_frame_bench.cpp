// The app's own frame: the old harbour's AR scene grown to N sculptures (N / 2 AR locations of
// two each, all in sight, every sculpture on the overlay's list), with the overlay and the
// tracking recovery, one world frame, per sculpture, against the bare dispatch loop of N
// components of the dispatch case's mix (per component).
#include <benchmark/benchmark.h>

#include "bench/support/bench_world.hpp"
#include "bench/support/grown_harbour.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/sizes.hpp"

namespace bench {
namespace {

void BM_AppFrame(benchmark::State& state) {
  const auto sculptures = static_cast<int>(state.range(0));
  const auto grown = grown_harbour_world(sculptures / 2);
  if (!grown) {
    state.SkipWithError(grown.error().message.c_str());
    return;
  }
  engine::World* const world = grown->get();
  BenchWorld bare([sculptures](engine::Scene& s) {
    for (int i = 0; i < sculptures; ++i)
      add_mixed(s.create_object("Object"), static_cast<std::size_t>(i));
  });
  const std::vector<Ticking*> list = bare.ticking();
  run_paired(
      state, [&] { world->step(); }, [&] { bare_frame(list); }, sculptures);
}
BENCHMARK(BM_AppFrame)->Apply(sizes<100, 1'000, 10'000, 50'000>)->UseManualTime();

}  // namespace
}  // namespace bench
