// The map scene's canvases: it opens on the map, a pin press opens the info canvas over it,
// and buttons open a sculpture scene by build index or by name.
//
// Everything after the first frame comes from button bindings. A pin's binding calls
// PinCliked and then activates its own location object; PinCliked hides them all first, so
// that order leaves exactly the pressed location shown.
#pragma once

#include <string>

#include "app/common/authored_objects.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class CanvaManagerMap : public engine::Component {
 public:
  /// The live map manager (single-instance rule).
  static inline app::InstanceSlot<CanvaManagerMap> instance;

  ObjectRef canvaMap;
  ObjectRef canvaInfo;
  /// Authored for the scene's sake; no operation reads it.
  ObjectRef mapPanel;
  ObjectList locations;

  static void describe(engine::TypeBuilder<CanvaManagerMap>& t);

  /// Back to the map: map canvas shown, info canvas and every location hidden.
  void PrintMap();
  /// First half of a pin press: hides every location and shows the info canvas over the map.
  void PinCliked();
  /// Opens the scene of that build index; an unknown one is the loader's logged error.
  void LoadSculpt(int level);
  /// Opens the scene of that name; an unknown one is the loader's logged error.
  void LoadSculptWithName(std::string name);

 protected:
  /// The component came to life with its scene; claims the slot or removes itself.
  void on_create() override;
  /// Runs once, before any update: the scene always opens on the map, whatever was authored.
  void on_first_frame() override;

 private:
  AuthoringFaults faults_{*this};
};

}  // namespace app
