// The peer, side by side, on the same work: N scene objects each with one component that moves
// its transform a little every frame, against the peer engine's N scene nodes each with one
// animator doing the same, run headless. Three readings:
//   animators  our world frame against the peer's animator calls alone (its own walk of the
//              nodes and their animators, without the absolute transforms);
//   animate    our world frame followed by the world-pose pass, against the peer's animation
//              pass: both leave every object's world matrix up to date;
//   frame      the same frame and pass, against the peer's whole headless frame.
// Ratio 0.5 or below: ahead of the peer by 2x or more.
#include <benchmark/benchmark.h>

#include "bench/peer/peer_scene.hpp"
#include "bench/support/bench_components.hpp"
#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"

namespace bench {
namespace {

enum class PeerPass { animators, animate, frame };

void BM_Peer(benchmark::State& state, PeerPass pass) {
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
BENCHMARK_CAPTURE(BM_Peer, animators, PeerPass::animators)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Peer, animate, PeerPass::animate)->Arg(1'000)->Arg(10'000)->UseManualTime();
BENCHMARK_CAPTURE(BM_Peer, frame, PeerPass::frame)->Arg(1'000)->Arg(10'000)->UseManualTime();

}  // namespace
}  // namespace bench
