/*
 * Adds each map component class to the shared registry under a string equal to its class name,
 * lower-case initials of scriptEmail and loo included. A new map component needs its header and an
 * add line here.
 */
#include "app/map/map_types.hpp"

#include "app/map/accept_condition.hpp"
#include "app/map/canva_manager.hpp"
#include "app/map/canva_manager_map.hpp"
#include "app/map/loo.hpp"
#include "app/map/panel_manager.hpp"
#include "app/map/pinch_to_zoom_and_pan.hpp"
#include "app/map/script_email.hpp"
#include "engine/core/registry.hpp"

namespace app {

void register_map_types() {
  engine::Registry& r = engine::Registry::shared();
  r.add<AcceptCondition>("AcceptCondition");
  r.add<PanelManager>("PanelManager");
  r.add<scriptEmail>("scriptEmail");
  r.add<loo>("loo");
  r.add<CanvaManagerMap>("CanvaManagerMap");
  r.add<CanvaManager>("CanvaManager");
  r.add<PinchToZoomAndPan>("PinchToZoomAndPan");
}

}  // namespace app
