// The one piece of state that outlives a scene: whether the user accepted the terms of use in
// this run of the app. It lives in memory only, with the world that runs the app, so every start
// of the app (a new world) begins with false, whatever other runs the process played before.
#pragma once

#include "engine/core/world.hpp"

namespace app {

class GlobalVariables : public engine::WorldService {
 public:
  explicit GlobalVariables(engine::World& /*world*/) {}

  /// The holder of `world`'s run of the app, made false on first use.
  static GlobalVariables& of(engine::World& world) { return world.service<GlobalVariables>(); }

  /// Set to true by AcceptCondition::Accept and never back; read by PanelManager's first frame.
  bool accept = false;
};

}  // namespace app
