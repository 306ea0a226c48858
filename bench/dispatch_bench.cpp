// Per-frame dispatch: N enabled components of three kinds on active objects, one world frame,
// against the bare loop of the same virtual calls on the same objects: with updates that do
// nothing (the frame loop's own cost) and with the mix of light work. Then components that do
// not run (on inactive objects, or disabled) beside 1,000 that do, against those 1,000 alone.
#include <benchmark/benchmark.h>

#include "bench/support/bench_components.hpp"
#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"

namespace bench {
namespace {

enum class Updates { resting, mixed };

void BM_Dispatch(benchmark::State& state, Updates updates) {
  const auto n = static_cast<std::size_t>(state.range(0));
  BenchWorld w([n, updates](engine::Scene& s) {
    for (std::size_t i = 0; i < n; ++i) {
      engine::SceneObject& o = s.create_object("Object");
      updates == Updates::resting ? add_resting(o, i) : add_mixed(o, i);
    }
  });
  const std::vector<Ticking*> list = w.ticking();
  run_paired(
      state, [&] { w.world.step(); }, [&] { bare_frame(list); }, static_cast<double>(n));
}
BENCHMARK_CAPTURE(BM_Dispatch, resting, Updates::resting)
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Dispatch, mixed, Updates::mixed)
    ->Arg(100)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime();

constexpr std::size_t running = 1'000;

// 1,000 running components, then `idle` more that must not run: on objects deactivated after
// they started (their components are created and known to the frame loop), or disabled.
enum class Idle { inactive_objects, disabled_components };

void BM_IdleComponents(benchmark::State& state, Idle how) {
  const auto idle = static_cast<std::size_t>(state.range(0));
  BenchWorld with_idle;
  BenchWorld alone;
  build_alike(with_idle, alone, running,
              [](engine::Scene& s, std::size_t i) { add_mixed(s.create_object("Object"), i); });
  engine::SceneObject& group = with_idle.scene().create_object("Idle");
  for (std::size_t i = 0; i < idle; ++i) {
    Ticking& t = add_mixed(with_idle.scene().create_object("Object", &group), i);
    if (how == Idle::disabled_components) t.set_enabled(false);
  }
  with_idle.world.step();
  if (how == Idle::inactive_objects) group.set_active(false);
  with_idle.world.step();
  run_paired(
      state, [&] { with_idle.world.step(); }, [&] { alone.world.step(); },
      static_cast<double>(running));
}
BENCHMARK_CAPTURE(BM_IdleComponents, inactive_objects, Idle::inactive_objects)
    ->Arg(99'000)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_IdleComponents, disabled_components, Idle::disabled_components)
    ->Arg(99'000)
    ->UseManualTime();

// One component switched on or off every frame beside 1,000 running ones, with 99,000 idle
// (disabled) components in the scene, against the same without the idle ones: a change costs in
// proportion to what changed, not to the scene.
void BM_ToggledAmongIdle(benchmark::State& state) {
  const auto idle = static_cast<std::size_t>(state.range(0));
  BenchWorld with_idle;
  BenchWorld alone;
  build_alike(with_idle, alone, running,
              [](engine::Scene& s, std::size_t i) { add_mixed(s.create_object("Object"), i); });
  Ticking& switched_with_idle = add_mixed(with_idle.scene().create_object("Switched"), 0);
  Ticking& switched_alone = add_mixed(alone.scene().create_object("Switched"), 0);
  for (std::size_t i = 0; i < idle; ++i)
    add_mixed(with_idle.scene().create_object("Object"), i).set_enabled(false);
  with_idle.world.step();
  alone.world.step();
  auto frame = [](BenchWorld& w, Ticking& switched) {
    switched.set_enabled(!switched.enabled());
    w.world.step();
  };
  run_paired(
      state, [&] { frame(with_idle, switched_with_idle); }, [&] { frame(alone, switched_alone); },
      static_cast<double>(running));
}
BENCHMARK(BM_ToggledAmongIdle)->Arg(99'000)->UseManualTime();

}  // namespace
}  // namespace bench
