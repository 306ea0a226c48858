/*
 * Switches between two views by setting the active flag of authored objects, each through a helper
 * that also gets the fault reporter and the setting's name. No current view is stored: the
 * objects' own flags are the state, so each operation can be called from either view, and what it
 * does not set carries over from before.
 */
#include "app/map/canva_manager.hpp"

#include "engine/core/registry.hpp"

namespace app {

void CanvaManager::describe(engine::TypeBuilder<CanvaManager>& t) {
  t.setting("debugSculpt", &CanvaManager::debugSculpt)
      .group("Canvas")
      .setting("canva", &CanvaManager::canva)
      .setting("canvaMap", &CanvaManager::canvaMap)
      .setting("canvaInfo", &CanvaManager::canvaInfo)
      .group("Canva Panels")
      .setting("animationPanel", &CanvaManager::animationPanel)
      .setting("imagesPanel", &CanvaManager::imagesPanel)
      .group("Canva Map")
      .setting("mapPanel", &CanvaManager::mapPanel)
      .group("Canva Info")
      .setting("locations", &CanvaManager::locations)
      .setting("slider", &CanvaManager::slider)
      .group("Camera")
      .setting("UICamera", &CanvaManager::UICamera)
      .setting("arCamera", &CanvaManager::arCamera)
      .op("PrintCanva", &CanvaManager::PrintCanva)
      .op("PrintMap", &CanvaManager::PrintMap)
      .op("PinCliked", &CanvaManager::PinCliked);
}

void CanvaManager::on_create() {
  instance.claim(*this);
}

// The lists are hidden after the view is picked because PrintCanva leaves both alone. This is the
// one place in the class that hides the image panels.
void CanvaManager::on_first_frame() {
  if (debugSculpt) {
    PrintCanva();
  } else {
    PrintMap();
  }
  authored::deactivate_all(faults_, imagesPanel, "imagesPanel");
  authored::deactivate_all(faults_, locations, "locations");
}

void CanvaManager::PrintCanva() {
  authored::set_active(faults_, arCamera, "arCamera", true);
  authored::set_active(faults_, UICamera, "UICamera", false);
  authored::set_active(faults_, canva, "canva", true);
  authored::set_active(faults_, canvaMap, "canvaMap", false);
  authored::set_active(faults_, canvaInfo, "canvaInfo", false);
  authored::set_active(faults_, slider, "slider", true);
}

// The slider's own flag is not touched, so after PrintCanva it is still active here.
void CanvaManager::PrintMap() {
  authored::set_active(faults_, arCamera, "arCamera", false);
  authored::set_active(faults_, UICamera, "UICamera", true);
  authored::set_active(faults_, canva, "canva", false);
  authored::set_active(faults_, canvaMap, "canvaMap", true);
  authored::set_active(faults_, canvaInfo, "canvaInfo", false);
  authored::deactivate_all(faults_, locations, "locations");
}

// The pressed location has to be activated after this call; activated earlier, it would be hidden
// again with the others. The map canvas keeps its state.
void CanvaManager::PinCliked() {
  authored::deactivate_all(faults_, locations, "locations");
  authored::set_active(faults_, canvaInfo, "canvaInfo", true);
}

}  // namespace app
