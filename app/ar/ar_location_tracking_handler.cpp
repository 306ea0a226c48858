/*
 * Turns the service's tracking notifications into two timed sequences: a loss starts the restart,
 * a recovery starts the bar fill. The notification handler and the restart share _isTrackingLost
 * and _isRestarting, and a new loss is acted on only while both are false. The service is looked
 * up once, on the first frame, and its reference is read again after each wait because the service
 * may have gone in the meantime.
 */
#include "app/ar/ar_location_tracking_handler.hpp"

#include "app/ar/ar_overlay.hpp"
#include "app/common/ar_locations.hpp"
#include "app/common/progress_fill.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/button.hpp"

namespace app {

namespace {

// The restart's waits, in order, from the loss.
constexpr double before_hiding = 1.0;
// Counted from the loss, content is hidden at 1 s, tracking stops at 2 s, starts again at 4 s, and
// the restart ends at 5 s.
constexpr double before_stopping = 1.0;
constexpr double before_starting = 2.0;
constexpr double before_ending = 1.0;

}  // namespace

void ARLocationTrackingHandler::describe(engine::TypeBuilder<ARLocationTrackingHandler>& t) {
  t.setting("loadingBar", &ARLocationTrackingHandler::loadingBar)
      .setting("loadingBarSlider", &ARLocationTrackingHandler::loadingBarSlider)
      .field("_trackingService", &ARLocationTrackingHandler::_trackingService)
      .field("_isTrackingLost", &ARLocationTrackingHandler::_isTrackingLost)
      .field("_isRestarting", &ARLocationTrackingHandler::_isRestarting)
      .field("shouldRestart", &ARLocationTrackingHandler::shouldRestart)
      .field("hasRestarted", &ARLocationTrackingHandler::hasRestarted);
}

void ARLocationTrackingHandler::on_first_frame() {
  xr::LocationTrackingService* service = xr::LocationTrackingService::find(scene());
  _trackingService = engine::Ref<xr::LocationTrackingService>(service);
  if (!service) {
    faults_.report(
        "ARLocationTrackingHandler: the location tracking service was not found in the "
        "scene.");
    return;
  }
  // Owned by this component: the service stops calling it the moment it is destroyed.
  subscription_ = service->subscribe(
      *this, [this](xr::LocationTrackingArgs args) { OnLocationTrackingStateChanged(args); });
  // The bar is up before any loss, because tracking has yet to be found; the first tracking = true
  // fills and hides it. Without a service this line is not reached and the bar stays as authored.
  if (engine::SceneObject* bar = loadingBar.get()) bar->set_active(true);
}

void ARLocationTrackingHandler::on_destroy() {
  // If the first frame found no service, the reference is empty and the initial id of 0 is never
  // passed on.
  if (xr::LocationTrackingService* service = _trackingService.get())
    service->unsubscribe(subscription_);
}

void ARLocationTrackingHandler::OnLocationTrackingStateChanged(xr::LocationTrackingArgs args) {
  if (args.tracking) {
    _isTrackingLost = false;
    if (loadingBar) DetectTrackLoading();
    return;
  }
  // Both flags are needed: a recovery in the middle of a restart clears _isTrackingLost, and then
  // _isRestarting alone keeps a second restart from overlapping the first.
  if (_isTrackingLost || _isRestarting) return;
  _isTrackingLost = true;
  block_playback();
  if (engine::SceneObject* bar = loadingBar.get()) {
    bar->set_active(true);
    set_loading_value(0.0f);
  }
  shouldRestart = true;
  RestartTracking();
}

void ARLocationTrackingHandler::block_playback() {
  Com::quarnik::UI::AROverlay* overlay = Com::quarnik::UI::AROverlay::instance.get();
  if (!overlay) {
    faults_.report(
        "ARLocationTrackingHandler: there is no AROverlay `instance` in the "
        "scene, so playback cannot be blocked while tracking is lost.");
    return;
  }
  if (engine::SceneObject* play = overlay->play_button_object()) play->set_active(true);
  if (engine::Button* play = overlay->play_button()) play->set_input_enabled(false);
  if (engine::SceneObject* pause = overlay->pause_button_object()) pause->set_active(false);
}

void ARLocationTrackingHandler::set_loading_value(float value) {
  if (engine::ProgressBar* slider = faults_.require(loadingBarSlider, "loadingBarSlider"))
    slider->set_value(value);
}

void ARLocationTrackingHandler::hide_ar_content() {
  if (xr::LocationTrackingService* service = _trackingService.get()) hide_ar_locations(*service);
  // Until now the sculptures' updates may have enabled the play button again; hidden, they
  // no longer run, so blocking it once more makes the block hold until tracking is back.
  block_playback();
}

engine::Sequence ARLocationTrackingHandler::RestartTracking() {
  // Set ahead of the first wait, so that the guard in the notification handler holds for the whole
  // sequence.
  _isRestarting = true;
  log().info("Restarting tracking...");
  co_await engine::wait_seconds(before_hiding);

  hide_ar_content();
  co_await engine::wait_seconds(before_stopping);

  // A tracking = false raised from inside the stop finds _isRestarting set and is ignored.
  if (xr::LocationTrackingService* service = _trackingService.get()) service->stop_tracking();
  co_await engine::wait_seconds(before_starting);

  log().info("Tracking stopped successfully.");
  hide_ar_content();
  if (xr::LocationTrackingService* service = _trackingService.get()) service->start_tracking();
  co_await engine::wait_seconds(before_ending);

  _isRestarting = false;
  shouldRestart = false;
  hasRestarted = false;
}

engine::Sequence ARLocationTrackingHandler::DetectTrackLoading() {
  if (engine::SceneObject* bar = loadingBar.get()) {
    // The value goes to 0 before the bar is shown, so a fill left over from an earlier recovery is
    // not seen.
    set_loading_value(0.0f);
    bar->set_active(true);
  }
  co_await fill_progress_bar(*this, loadingBarSlider, loading_fill_duration);
  // The bar is looked up afresh, since it may have been destroyed during the fill.
  if (engine::SceneObject* bar = loadingBar.get()) bar->set_active(false);
}

}  // namespace app
