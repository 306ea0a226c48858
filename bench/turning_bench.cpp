// Turning and keyframes (bench/support/turning.hpp), flat and deep: our world frame and the
// world-pose pass, per object, against the bare loop doing the same maths on plain arrays (the
// turn or the two tracks sampled, a matrix from the rotation and position, times the parent's).
// Both sides are checked to reach the same world positions, before and after.
#include <benchmark/benchmark.h>

#include "bench/support/paired.hpp"
#include "bench/support/sizes.hpp"
#include "bench/support/turning.hpp"

namespace bench {
namespace {

void BM_BareWork(benchmark::State& state, Work work, shape::Shape shape) {
  const auto n = static_cast<int>(state.range(0));
  const std::vector<shape::Placement> placements = shape::placements(shape, n);
  std::vector<engine::SceneObject*> objects;
  BenchWorld ours([&](engine::Scene& s) { objects = build_work_scene(s, work, placements); });
  BareWork bare(work, placements);
  ours.scene().update_world_poses();
  if (!same_positions(world_positions(objects), bare.world_positions())) {
    state.SkipWithError("ours and the bare loop reach different world positions");
    return;
  }
  run_paired(
      state, [&] { work_frame(ours); }, [&] { bare.frame(); }, n);
  if (!same_positions(world_positions(objects), bare.world_positions()))
    state.SkipWithError("ours and the bare loop drifted apart during the run");
}
BENCHMARK_CAPTURE(BM_BareWork, turning_flat, Work::turning, shape::Shape::flat)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BareWork, turning_deep, Work::turning, shape::Shape::deep)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BareWork, keyframes_flat, Work::keyframes, shape::Shape::flat)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BareWork, keyframes_deep, Work::keyframes, shape::Shape::deep)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();

}  // namespace
}  // namespace bench
