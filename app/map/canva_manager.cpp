#include "app/map/canva_manager.hpp"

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

void CanvaManager::on_first_frame() {
  if (debugSculpt) {
    PrintCanva();
  } else {
    PrintMap();
  }
  deactivate_authored_list(*this, imagesPanel, "imagesPanel");
  deactivate_authored_list(*this, locations, "locations");
}

void CanvaManager::PrintCanva() {
  set_authored_active(*this, arCamera, "arCamera", true);
  set_authored_active(*this, UICamera, "UICamera", false);
  set_authored_active(*this, canva, "canva", true);
  set_authored_active(*this, canvaMap, "canvaMap", false);
  set_authored_active(*this, canvaInfo, "canvaInfo", false);
  set_authored_active(*this, slider, "slider", true);
}

void CanvaManager::PrintMap() {
  set_authored_active(*this, arCamera, "arCamera", false);
  set_authored_active(*this, UICamera, "UICamera", true);
  set_authored_active(*this, canva, "canva", false);
  set_authored_active(*this, canvaMap, "canvaMap", true);
  set_authored_active(*this, canvaInfo, "canvaInfo", false);
  deactivate_authored_list(*this, locations, "locations");
}

void CanvaManager::PinCliked() {
  deactivate_authored_list(*this, locations, "locations");
  set_authored_active(*this, canvaInfo, "canvaInfo", true);
}

}  // namespace app
