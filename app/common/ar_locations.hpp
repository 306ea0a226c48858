// Hiding the AR content: every AR location of the tracking service, as the AR overlay does on
// its way back to the map and the tracking recovery does while it restarts the service.
#pragma once

namespace xr {
class LocationTrackingService;
}

namespace app {

/// Deactivates the scene object of every AR location of `service`, read afresh, in its order.
void hide_ar_locations(const xr::LocationTrackingService& service);

}  // namespace app
