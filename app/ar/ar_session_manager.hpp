// The AR session manager: an attachable component with no settings and no behaviour, kept so
// that scenes authored with it load.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class ARSessionManager : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<ARSessionManager>&) {}

 protected:
  /// Runs once, before the first update; does nothing.
  void on_first_frame() override {}
  /// Every frame while active; does nothing.
  void on_update() override {}
};

}  // namespace app
