// The simulator: the built-in visit played whole by the simulator's runner, its transcript kept
// in memory, and ten hours of waiting in the home scene (idle frames), each as simulated
// seconds per wall-clock second (the counter "speedup").
#include <benchmark/benchmark.h>

#include "bench/support/visit_run.hpp"
#include "sim/command_line/builtin_visit.hpp"

namespace bench {
namespace {

void play(benchmark::State& state, std::string_view scenario) {
  const VisitRun run(scenario);
  if (!run.ok()) {
    state.SkipWithError("the content or the scenario was refused");
    return;
  }
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    const VisitRun::Played played = run.play_once();
    simulated += played.simulated_seconds;
    wall += played.wall_seconds;
    state.SetIterationTime(played.wall_seconds);
  }
  state.counters["speedup"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
}
void BM_Visit(benchmark::State& state) {
  play(state, sim::builtin_visit());
}
BENCHMARK(BM_Visit)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nothing runs between the home scene's frames: every frame of the wait is an idle one.
void BM_LongIdleWait(benchmark::State& state) {
  play(state, "wait 10h\nexpect scene Home\n");
}
BENCHMARK(BM_LongIdleWait)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
