// The simulator: the built-in visit played whole by the simulator's runner, its transcript kept
// in memory, and ten hours of waiting in the home scene (idle frames), each as simulated
// seconds per wall-clock second (the counter "speedup").
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <variant>

#include "content/build_list_file.hpp"
#include "sim/builtin_visit.hpp"
#include "sim/recorder.hpp"
#include "sim/runner.hpp"
#include "sim/scenario.hpp"
#include "sim/session.hpp"
#include "sim/transcript.hpp"

namespace bench {
namespace {

void play(benchmark::State& state, std::string_view scenario) {
  sim::register_everything();
  sim::Options options;
  options.content = sim::default_content_folder();
  content::BuildListFile list;
  auto parsed = sim::parse_scenario(scenario, "benchmark");
  if (!sim::check_content(options.content, list).empty() ||
      !std::holds_alternative<sim::Scenario>(parsed)) {
    state.SkipWithError("the content or the built-in visit was refused");
    return;
  }
  const auto& visit = std::get<sim::Scenario>(parsed);
  double simulated = 0.0;
  double wall = 0.0;
  for (auto _ : state) {
    std::ostringstream sink;
    const auto start = std::chrono::steady_clock::now();
    auto world = sim::make_world(options, list);
    sim::Transcript transcript(sink, sim::Format::text, false, world->clock().frame_step());
    sim::Recorder recorder(*world, transcript);
    sim::Runner runner(*world, transcript);
    if (world->start(0)) runner.run(visit);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += world->clock().real_time();
    wall += seconds;
    state.SetIterationTime(seconds);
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
