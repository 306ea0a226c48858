// The home scene's panel switch: on each load of the scene it shows the terms-of-use panel
// until the user has accepted them in this run, the presentation panel after, and hides the
// gallery and sculpture-animation panels. It also opens the map scene.
#pragma once

#include "app/common/authored_objects.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class PanelManager : public engine::Component {
 public:
  /// The live panel manager of the home scene (single-instance rule).
  static inline app::InstanceSlot<PanelManager> instance;

  ObjectRef panelCGU;
  ObjectRef panelPresentation;
  ObjectRef panelGallerie;
  ObjectRef panelSculptAnim;

  /// Build index of the map scene.
  static constexpr int map_scene = 1;

  static void describe(engine::TypeBuilder<PanelManager>& t);

  /// Bound to the map button: loads the map scene at the end of this frame.
  void LoadScene1();

 protected:
  /// The component came to life with its scene; claims the slot or removes itself.
  void on_create() override;
  /// Runs once per load of the home scene, before any update; every panel exists.
  void on_first_frame() override;

 private:
  AuthoringFaults faults_{*this};
};

}  // namespace app
