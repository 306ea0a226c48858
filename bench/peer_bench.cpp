// The peer, side by side, on the same work, run headless.
//
// Turning and keyframes (bench/support/turning.hpp), flat and deep: our world frame and the
// world-pose pass against the peer's animation pass with its own mechanism for the work (its
// rotation animator; a keyframe animator as its users write one); both leave every world matrix
// up to date. Both sides are checked to reach the same world positions, before and after.
//
// Drifting positions: N objects at the root, each with one component that moves its position a
// little along x every frame, against the peer's nodes each with one animator doing the same.
// Only a translation changes, which we refresh alone where the peer rebuilds every matrix:
//   animators  our world frame against the peer's animator calls alone (its own walk of the
//              nodes and their animators, without the absolute transforms);
//   animate    our world frame and the world-pose pass, against the peer's animation pass;
//   frame      the same, against the peer's headless frame without its draw pass (device tick,
//              begin, animation pass, end).
// Ratio 0.67 or below: ahead of the peer by 1.5x or more.
#include <benchmark/benchmark.h>

#include "bench/peer/peer_scene.hpp"
#include "bench/support/bench_components.hpp"
#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/sizes.hpp"
#include "bench/support/turning.hpp"

namespace bench {
namespace {

void BM_PeerWork(benchmark::State& state, Work work, shape::Shape shape) {
  const auto n = static_cast<int>(state.range(0));
  const std::vector<shape::Placement> placements = shape::placements(shape, n);
  std::vector<engine::SceneObject*> objects;
  BenchWorld ours([&](engine::Scene& s) { objects = build_work_scene(s, work, placements); });
  peer::PeerScene peer(work == Work::turning ? peer::Work::turn : peer::Work::keyframes,
                       placements);
  if (!peer.ok()) {
    state.SkipWithError("the peer's headless device could not be made");
    return;
  }
  // Both past one frame.
  ours.scene().update_world_poses();
  peer.animate();
  if (!same_positions(world_positions(objects), peer.world_positions())) {
    state.SkipWithError("ours and the peer reach different world positions");
    return;
  }
  run_paired(
      state, [&] { work_frame(ours); }, [&] { peer.animate(); }, n);
  if (!same_positions(world_positions(objects), peer.world_positions()))
    state.SkipWithError("ours and the peer drifted apart during the run");
}
BENCHMARK_CAPTURE(BM_PeerWork, turning_flat, Work::turning, shape::Shape::flat)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PeerWork, turning_deep, Work::turning, shape::Shape::deep)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PeerWork, keyframes_flat, Work::keyframes, shape::Shape::flat)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PeerWork, keyframes_deep, Work::keyframes, shape::Shape::deep)
    ->Apply(sizes<1'000, 10'000, 100'000>)
    ->UseManualTime();

enum class PeerPass { animators, animate, frame };

void BM_PeerDrift(benchmark::State& state, PeerPass pass) {
  const auto n = static_cast<int>(state.range(0));
  BenchWorld ours([n](engine::Scene& s) {
    for (int i = 0; i < n; ++i) {
      engine::SceneObject& o = s.create_object("Object");
      o.transform().set_local_position({0.0f, 1.5f, -2.0f});
      o.add<Drifter>();
    }
  });
  peer::PeerScene peer(n);
  if (!peer.ok()) {
    state.SkipWithError("the peer's headless device could not be made");
    return;
  }
  engine::Scene& scene = ours.scene();
  scene.update_world_poses();
  auto our_frame = [&] {
    ours.world.step();
    if (pass != PeerPass::animators) scene.update_world_poses();
  };
  auto peer_frame = [&] {
    switch (pass) {
      case PeerPass::animators:
        peer.animators();
        break;
      case PeerPass::animate:
        peer.animate();
        break;
      case PeerPass::frame:
        peer.frame();
        break;
    }
  };
  run_paired(state, our_frame, peer_frame, n);
  benchmark::DoNotOptimize(peer.checksum());
}
BENCHMARK_CAPTURE(BM_PeerDrift, animators, PeerPass::animators)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PeerDrift, animate, PeerPass::animate)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PeerDrift, frame, PeerPass::frame)->Arg(1'000)->Arg(10'000)->UseManualTime();

}  // namespace
}  // namespace bench
