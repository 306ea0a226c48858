// The canvases of a scene that holds both an AR view (AR camera, AR canvas, slider) and a map
// view (UI camera, map canvas). The first frame picks the view by `debugSculpt`; after that
// the scene's bindings switch views and open locations. It loads no scene.
#pragma once

#include "app/common/authored_objects.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace app {

class CanvaManager : public engine::Component {
 public:
  /// The live canvas manager (single-instance rule).
  static inline app::InstanceSlot<CanvaManager> instance;

  /// True: the first frame shows the AR view; false: the map view.
  bool debugSculpt = false;
  ObjectRef canva;
  ObjectRef canvaMap;
  ObjectRef canvaInfo;
  /// Authored for the scene's sake; no operation reads it.
  ObjectRef animationPanel;
  ObjectList imagesPanel;
  /// Authored for the scene's sake; no operation reads it.
  ObjectRef mapPanel;
  ObjectList locations;
  ObjectRef slider;
  ObjectRef UICamera;
  ObjectRef arCamera;

  static void describe(engine::TypeBuilder<CanvaManager>& t);

  /// The AR view: AR camera, AR canvas and slider shown; UI camera and both map canvases
  /// hidden. Locations and image panels are left as they are.
  void PrintCanva();
  /// The map view: UI camera and map canvas shown; AR camera, AR canvas, info canvas and every
  /// location hidden. The slider and image panels are left as they are.
  void PrintMap();
  /// First half of a pin press: hides every location and shows the info canvas.
  void PinCliked();

 protected:
  /// The component came to life with its scene; claims the slot or removes itself.
  void on_create() override;
  /// Runs once, before any update: picks the view, then hides every image panel and location.
  void on_first_frame() override;

 private:
  AuthoringFaults faults_{*this};
};

}  // namespace app
