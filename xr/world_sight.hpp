// The sight source that a host gives every tracking service of its world, scene after scene:
// the phone's geographic localiser. A world without one (the simulator, the desktop window,
// the tests) leaves each service to its own script.
#pragma once

#include <memory>

#include "engine/core/world.hpp"
#include "xr/sight_source.hpp"

namespace xr {

class WorldSight : public engine::WorldService {
 public:
  explicit WorldSight(engine::World&) {}

  /// Every tracking service of the world looks through `source` from its next update on; null
  /// gives each service its script back.
  void use(std::unique_ptr<SightSource> source) { source_ = std::move(source); }
  SightSource* source() const { return source_.get(); }

 private:
  std::unique_ptr<SightSource> source_;
};

/// The world's host source, or null when it has none.
inline SightSource* host_sight_source(const engine::World& world) {
  const WorldSight* s = world.find_service<WorldSight>();
  return s ? s->source() : nullptr;
}

}  // namespace xr
