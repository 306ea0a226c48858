// Recovery from a loss of location tracking.
//
// Watches the tracking service's notifications and acts on the tracking flag alone. On a loss
// it blocks playback on the AR overlay, shows the loading bar at 0 and restarts the service in
// a five-second sequence (hide every AR location, stop tracking, hide them again, start
// tracking); further losses are ignored until tracking is found again, so there is at most one
// restart per loss. When tracking is found it fills the loading bar over two seconds of frame
// time and hides it.
#pragma once

#include "app/common/authoring_faults.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/progress_bar.hpp"
#include "xr/location_tracking_service.hpp"

namespace app {

class ARLocationTrackingHandler : public engine::Component {
 public:
  /// Frame time over which a found tracking fills the loading bar.
  static constexpr double loading_fill_duration = 2.0;

  static void describe(engine::TypeBuilder<ARLocationTrackingHandler>& t);

 private:
  engine::Ref<xr::LocationTrackingService> _trackingService;
  bool _isTrackingLost = false;
  bool _isRestarting = false;

 public:
  bool shouldRestart = false;
  bool hasRestarted = false;
  engine::Ref<engine::SceneObject> loadingBar;
  engine::Ref<engine::ProgressBar> loadingBarSlider;

  /// Published state, for tools and tests.
  bool is_tracking_lost() const { return _isTrackingLost; }
  bool is_restarting() const { return _isRestarting; }

 protected:
  /// Runs once, before the first update: finds the service, subscribes and shows the bar.
  void on_first_frame() override;
  /// The component is being freed: leaves the service's notification if the service lives.
  void on_destroy() override;

 private:
  /// The service's notification; only the tracking flag is read.
  void OnLocationTrackingStateChanged(xr::LocationTrackingArgs args);
  engine::Sequence RestartTracking();
  engine::Sequence DetectTrackLoading();

  /// Blocks playback on the overlay: play shown but not pressable, pause hidden.
  void block_playback();
  /// Sets the loading bar's value; a missing bar is logged once and skipped.
  void set_loading_value(float value);
  /// Hides every AR location and blocks playback again, now that no sculpture updates.
  void hide_ar_content();

  xr::LocationTrackingService::SubscriptionId subscription_ = 0;
  AuthoringFaults faults_{*this};
};

}  // namespace app
