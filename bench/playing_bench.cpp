// Many playing sculptures: the old harbour's AR scene grown to N sculptures (as in the app
// frame case), every sculpture's animation player playing a clip whose node tracks move its
// model, slowed down so that it is still mid-clip, its pose moving, all through the run. One
// world frame and the world-pose pass, per sculpture, against the bare dispatch loop of N
// components of the dispatch case's mix (per component). What matters is how the cost per
// sculpture grows with N: the goal is 30,000 within 1.2x of 1,000.
#include <benchmark/benchmark.h>

#include "bench/support/bench_world.hpp"
#include "bench/support/grown_harbour.hpp"
#include "bench/support/paired.hpp"
#include "bench/support/sizes.hpp"
#include "engine/core/scene.hpp"
#include "engine/playback/animation_player.hpp"

namespace bench {
namespace {

// Plays each player's first state whose clip moves nodes; false when a player has none.
bool play_moving_clips(engine::Scene& scene) {
  for (engine::AnimationPlayer* p : scene.find_all<engine::AnimationPlayer>()) {
    const engine::AnimationState* moving = nullptr;
    for (const engine::AnimationState& s : p->controller()->states()) {
      const engine::AnimationClip& clip = p->controller()->clip_of(s);
      if (!clip.tracks.empty() && !clip.tracks_still) {
        moving = &s;
        break;
      }
    }
    if (!moving) return false;
    p->play(moving->id, engine::AnimationPlayer::holding_layer, 0.0f);
    p->set_speed(0.01f);
  }
  return true;
}

void BM_PlayingSculptures(benchmark::State& state) {
  const auto sculptures = static_cast<int>(state.range(0));
  auto grown = grown_harbour_world(sculptures / 2);
  if (!grown) {
    state.SkipWithError(grown.error().message.c_str());
    return;
  }
  const std::unique_ptr<engine::World>& world = *grown;
  engine::Scene& scene = *world->scene();
  if (!play_moving_clips(scene)) {
    state.SkipWithError("a sculpture has no clip that moves its model");
    return;
  }
  world->step();
  BenchWorld bare([sculptures](engine::Scene& s) {
    for (int i = 0; i < sculptures; ++i)
      add_mixed(s.create_object("Object"), static_cast<std::size_t>(i));
  });
  const std::vector<Ticking*> list = bare.ticking();
  run_paired(
      state,
      [&] {
        world->step();
        scene.update_world_poses();
      },
      [&] { bare_frame(list); }, sculptures);
}
BENCHMARK(BM_PlayingSculptures)->Apply(sizes<1'000, 3'000, 10'000, 30'000>)->UseManualTime();

}  // namespace
}  // namespace bench
