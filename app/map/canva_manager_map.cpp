/*
 * Drives the map scene by setting active flags on its canvases and locations, and passes scene
 * changes to the world's loader. PrintMap is both the opening state and the way back from a pin,
 * so it undoes everything PinCliked and a location's activation have shown.
 */
#include "app/map/canva_manager_map.hpp"

#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace app {

void CanvaManagerMap::describe(engine::TypeBuilder<CanvaManagerMap>& t) {
  t.group("Canvas")
      .setting("canvaMap", &CanvaManagerMap::canvaMap)
      .setting("canvaInfo", &CanvaManagerMap::canvaInfo)
      .group("Canva Map")
      .setting("mapPanel", &CanvaManagerMap::mapPanel)
      .group("Canva Info")
      .setting("locations", &CanvaManagerMap::locations)
      .op("PrintMap", &CanvaManagerMap::PrintMap)
      .op("PinCliked", &CanvaManagerMap::PinCliked)
      .op("LoadSculpt", &CanvaManagerMap::LoadSculpt)
      .scene_argument()
      .op("LoadSculptWithName", &CanvaManagerMap::LoadSculptWithName)
      .scene_argument();
}

void CanvaManagerMap::on_create() {
  instance.claim(*this);
}

void CanvaManagerMap::on_first_frame() {
  PrintMap();
}

void CanvaManagerMap::PrintMap() {
  authored::set_active(faults_, canvaMap, "canvaMap", true);
  authored::set_active(faults_, canvaInfo, "canvaInfo", false);
  authored::deactivate_all(faults_, locations, "locations");
}

// Clearing the list first means a second pin pressed while the info canvas is open does not leave
// two locations visible.
void CanvaManagerMap::PinCliked() {
  authored::deactivate_all(faults_, locations, "locations");
  authored::set_active(faults_, canvaInfo, "canvaInfo", true);
}

// The index goes to the loader unchecked, so it must match the build's scene order; reordering
// scenes changes what a button opens.
void CanvaManagerMap::LoadSculpt(int level) {
  world().load_scene(level);
}

void CanvaManagerMap::LoadSculptWithName(std::string name) {
  world().load_scene(name);
}

}  // namespace app
