// The peer, side by side: N scene objects each with one component that moves its transform a
// little every frame, one world frame, against the peer engine's N scene nodes each with one
// animator doing the same, run headless. Ratio below 0.2: ahead of the peer by 5x or more.
#include <benchmark/benchmark.h>

#include "bench/peer/peer_scene.hpp"
#include "bench/support/bench_components.hpp"
#include "bench/support/bench_world.hpp"
#include "bench/support/paired.hpp"

namespace bench {
namespace {

enum class PeerPass { animate, frame };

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
  run_paired(
      state, [&] { ours.world.step(); },
      [&] { pass == PeerPass::animate ? peer.animate() : peer.frame(); }, n);
  benchmark::DoNotOptimize(peer.checksum());
}
BENCHMARK_CAPTURE(BM_Peer, animate, PeerPass::animate)->Arg(1'000)->Arg(10'000)->UseManualTime();
BENCHMARK_CAPTURE(BM_Peer, frame, PeerPass::frame)->Arg(1'000)->Arg(10'000)->UseManualTime();

}  // namespace
}  // namespace bench
