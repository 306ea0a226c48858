/*
 * Turns the consent flag into panel visibility once, on the first frame, and afterwards only
 * answers the map button by asking the world for the scene at `map_scene`.
 */
#include "app/map/panel_manager.hpp"

#include "app/map/global_variables.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace app {

void PanelManager::describe(engine::TypeBuilder<PanelManager>& t) {
  t.setting("panelCGU", &PanelManager::panelCGU)
      .setting("panelPresentation", &PanelManager::panelPresentation)
      .setting("panelGallerie", &PanelManager::panelGallerie)
      .setting("panelSculptAnim", &PanelManager::panelSculptAnim)
      .op("LoadScene1", &PanelManager::LoadScene1);
}

void PanelManager::on_create() {
  instance.claim(*this);
}

void PanelManager::on_first_frame() {
  // The one place the consent flag is read: accepting mid-visit switches nothing by itself.
  if (GlobalVariables::of(world()).accept) {
    // Both branches set both panels, so the choice never depends on which of them was authored
    // active.
    authored::set_active(faults_, panelCGU, "panelCGU", false);
    authored::set_active(faults_, panelPresentation, "panelPresentation", true);
  } else {
    authored::set_active(faults_, panelCGU, "panelCGU", true);
    authored::set_active(faults_, panelPresentation, "panelPresentation", false);
  }
  // Outside the branch because consent does not matter here: a panel left active while editing the
  // scene would otherwise stay up.
  authored::set_active(faults_, panelGallerie, "panelGallerie", false);
  authored::set_active(faults_, panelSculptAnim, "panelSculptAnim", false);
}

void PanelManager::LoadScene1() {
  world().load_scene(map_scene);
}

}  // namespace app
