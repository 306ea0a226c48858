// A world running one scene built by a function, past its first frame, so that every
// component is created and started before anything is timed.
#pragma once

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "bench/support/bench_components.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"

namespace bench {

class BenchWorld {
 public:
  explicit BenchWorld(const std::function<void(engine::Scene&)>& build) {
    const int index = world.build_list().add("Bench", [build](engine::Scene& s) {
      build(s);
      return true;
    });
    // The recipe cannot refuse: a scene that does not start is a broken benchmark.
    if (!world.start(index)) std::abort();
    world.step();
  }

  /// An empty scene, live: objects made in it come to life at once; step() to start them.
  BenchWorld() : BenchWorld([](engine::Scene&) {}) {}

  engine::Scene& scene() { return *world.scene(); }

  /// Every live Ticking component of the scene, in creation order: the bare loop's list.
  std::vector<Ticking*> ticking() const { return world_scene().find_all<Ticking>(); }

  engine::World world;

 private:
  const engine::Scene& world_scene() const { return *world.scene(); }
};

/// Builds `count` objects by `build(scene, i)` into two live scenes, alternating, so that their
/// memory is laid out alike: frames of two worlds built one after the other differ by several
/// percent from layout alone, which would swamp a comparison of two worlds. Then steps both.
template <class Build>
void build_alike(BenchWorld& a, BenchWorld& b, std::size_t count, Build&& build) {
  for (std::size_t i = 0; i < count; ++i) {
    build(a.scene(), i);
    build(b.scene(), i);
  }
  a.world.step();
  b.world.step();
}

/// The bare limit: the same virtual call on the same objects, in the same order.
inline void bare_frame(const std::vector<Ticking*>& list) {
  for (Ticking* t : list) t->on_update();
}

}  // namespace bench
