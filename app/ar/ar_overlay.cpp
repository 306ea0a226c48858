/*
 * Turns button presses into calls on the live sculptures of `targets` and runs the overlay's timed
 * work as sequences. on_create hides the arrows and on_first_frame looks up the camera and the
 * tracking service that later steps depend on. Setting a target starts CustomUpdateCoroutine,
 * which reads `_target` afresh on each pass, asks target_located and aim_bearing, and shows at
 * most one arrow. The map button runs the stop of tracking and the loading of the map together.
 * References can go dead between frames, so they are resolved where they are used, and a missing
 * one is reported through `faults_` or skipped.
 */
#include "app/ar/ar_overlay.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/ar/target_bearing.hpp"
#include "app/common/ar_locations.hpp"
#include "app/common/progress_fill.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "xr/ar_location.hpp"
#include "xr/camera_utility.hpp"

namespace Com::quarnik::UI {

// The strings are the names that scene files and bindings use, so they have to stay as they are,
// `LodingScreen` included, even if a member is renamed. `Target` is overloaded as getter and
// setter, hence the lambda that picks the setter.
void AROverlay::describe(engine::TypeBuilder<AROverlay>& t) {
  t.setting("pauseButton", &AROverlay::pauseButton)
      .setting("playButton", &AROverlay::playButton)
      .setting("LodingScreen", &AROverlay::LodingScreen)
      .setting("loadingBarSlider", &AROverlay::loadingBarSlider)
      .setting("flechePosition", &AROverlay::flechePosition)
      .setting("updateRate", &AROverlay::updateRate, engine::Range::at_least(0))
      .group("AR")
      .setting("targets", &AROverlay::targets)
      .setting("targetAngleOffset", &AROverlay::targetAngleOffset)
      .group("UI")
      .setting("leftArrow", &AROverlay::leftArrow)
      .setting("rightArrow", &AROverlay::rightArrow)
      .group("")
      .field("_trackingService", &AROverlay::_trackingService)
      .field("_target", &AROverlay::_target)
      .field("mainCamera", &AROverlay::mainCamera)
      .op_with(
          "Target", +[](AROverlay& o, engine::Ref<engine::SceneObject> v) { o.Target(v); })
      .op("PlayButton_OnPressed", &AROverlay::PlayButton_OnPressed)
      .op("PauseButton_OnPressed", &AROverlay::PauseButton_OnPressed)
      .op("ResetPositionButton_OnPressed", &AROverlay::ResetPositionButton_OnPressed)
      .op("MapButton_OnPressed", &AROverlay::MapButton_OnPressed)
      .op("StopTrak", &AROverlay::StopTrak);
}

void AROverlay::on_create() {
  // A newcomer that lost the slot has destroyed its own component; it still hides the
  // arrows it was authored with.
  instance.claim(*this);
  set_arrow_shown(leftArrow, "leftArrow", false);
  set_arrow_shown(rightArrow, "rightArrow", false);
}

void AROverlay::on_first_frame() {
  mainCamera = engine::Ref<engine::Camera>(engine::Camera::main(scene()));
  // Input stays off until a sculpture leaves not_ready; from then on
  // SculptAnimator::set_buttons_by_status sets both buttons each frame.
  if (engine::Button* play = play_button()) play->set_input_enabled(false);
  if (engine::Button* pause = pause_button()) pause->set_input_enabled(false);
  // While this reference is empty, target_located answers false for a target under an AR location,
  // so such a target gets no arrow.
  _trackingService =
      engine::Ref<xr::LocationTrackingService>(xr::LocationTrackingService::find(scene()));
}

engine::SceneObject* AROverlay::button_object(const engine::Ref<engine::SceneObject>& setting,
                                              const char* name) {
  return faults_.require(setting, name);
}

engine::Button* AROverlay::button_on(const engine::Ref<engine::SceneObject>& setting,
                                     const char* name) {
  engine::SceneObject* o = button_object(setting, name);
  // button_object has already reported an empty setting; the report below covers an object that is
  // there but has no button.
  if (!o) return nullptr;
  engine::Button* b = o->get<engine::Button>();
  if (!b) {
    faults_.report(fmt::format("AROverlay: `{}` (\"{}\") carries no button.", name, o->path()));
  }
  return b;
}

engine::SceneObject* AROverlay::play_button_object() {
  return button_object(playButton, "playButton");
}
engine::SceneObject* AROverlay::pause_button_object() {
  return button_object(pauseButton, "pauseButton");
}
engine::Button* AROverlay::play_button() {
  return button_on(playButton, "playButton");
}
engine::Button* AROverlay::pause_button() {
  return button_on(pauseButton, "pauseButton");
}

// Switches the arrow's whole object, so a hidden arrow gets no updates and its swing stands still
// until it is shown again.
void AROverlay::set_arrow_shown(const engine::Ref<AnimatedArrow>& arrow, const char* name,
                                bool shown) {
  if (AnimatedArrow* a = faults_.require(arrow, name)) a->object().set_active(shown);
}

void AROverlay::Target(engine::Ref<engine::SceneObject> value) {
  if (value == _target) return;
  _target = value;
  // One sequence serves all later targets, because it reads `_target` on each pass. Clearing the
  // target leaves it running, and its next pass hides both arrows.
  if (!updateCoroutine.is_set() && !value.empty()) updateCoroutine = CustomUpdateCoroutine();
}

float AROverlay::aim_bearing(engine::SceneObject& target, const engine::Transform& camera,
                             float threshold) const {
  // Stays empty until a listed sculpture is found under the target, which tells "none listed"
  // apart from a bearing of 0.
  std::optional<float> nearest;
  for (const auto& entry : targets) {
    const Sculpts::SculptAnimator* s = entry.get();
    if (!s) continue;
    bool under = false;
    // The walk starts at the sculpture's own object, so a sculpture that sits on the target itself
    // counts too.
    for (const engine::SceneObject* o = &s->object(); o && !under; o = o->parent())
      under = o == &target;
    if (!under) continue;
    const float b = app::target_bearing(camera, s->object().transform().position());
    // One sculpture in view is enough to need no arrow, and 0 lies within the threshold for the
    // caller.
    if (std::abs(b) <= threshold) return 0.0f;
    // Compares sizes but keeps the sign, which later picks the side. With a threshold of 45,
    // bearings of -100 and 60 give 60 and so the right arrow; on a tie the earlier entry stays.
    if (!nearest || std::abs(b) < std::abs(*nearest)) nearest = b;
  }
  return nearest ? *nearest : app::target_bearing(camera, target.transform().position());
}

bool AROverlay::target_located(const engine::SceneObject& target) const {
  // The closest AR location at or above the target decides, and locations further up are not
  // asked. A target under none has a fixed place and counts as located.
  for (const engine::SceneObject* o = &target; o; o = o->parent()) {
    if (const auto* location = o->get<xr::ARLocation>()) {
      const xr::LocationTrackingService* service = _trackingService.get();
      return service && service->was_found(*location);
    }
  }
  return true;
}

engine::Sequence AROverlay::CustomUpdateCoroutine() {
  // Half the utility's value, taken once: the sequence never refreshes it.
  std::optional<float> half_view;
  auto take_view_angle = [&] {
    if (engine::Camera* camera = mainCamera.get())
      half_view = 0.5f * xr::horizontal_field_of_view(*camera);
  };
  take_view_angle();
  if (!half_view) faults_.report("AROverlay: there is no main camera to aim the direction arrows.");

  // Checked once per pass, so disabling the overlay ends the sequence after the wait in progress.
  while (enabled()) {
    engine::SceneObject* target = _target.get();
    engine::Camera* camera = mainCamera.get();
    // Without a camera at the start the angle is still missing; each pass tries again, so the
    // arrows begin to work once `mainCamera` is live.
    if (!half_view) take_view_angle();
    if (!target || !camera || !half_view || !target_located(*target)) {
      // Nothing to point at or from, or only a guess of where it is: no arrow, and the next
      // evaluation looks again.
      set_arrow_shown(leftArrow, "leftArrow", false);
      set_arrow_shown(rightArrow, "rightArrow", false);
    } else {
      // With a horizontal view of 60 degrees and an offset of 15 the threshold is 30 + 15 = 45: a
      // bearing of -50 shows the left arrow, 50 the right one, and exactly 45 neither.
      const float threshold = *half_view + targetAngleOffset;
      const float bearing = aim_bearing(*target, camera->transform(), threshold);
      if (bearing < -threshold) {
        // The opposite arrow is hidden before this one is shown, so the two are not active
        // together.
        set_arrow_shown(rightArrow, "rightArrow", false);
        set_arrow_shown(leftArrow, "leftArrow", true);
      } else {
        set_arrow_shown(leftArrow, "leftArrow", false);
        set_arrow_shown(rightArrow, "rightArrow", bearing > threshold);
      }
    }
    // The authoring tool keeps the rate at 0 or more; a NaN waits one frame like 0.
    co_await engine::wait_real_seconds(std::max(0.0f, updateRate));
  }
}

bool AROverlay::any_target_playing() const {
  // Asked by every sculpture every frame, so a whole pass over the list each time grew with
  // the square of the sculptures. A target found playing is looked at first; a pass that found
  // none holds until a sculpture starts playing (a target that goes away cannot start one).
  using Sculpts::SculptAnimator;
  // Holds only for a remembered index, since `unknown` and `none_playing` are the two largest
  // values of size_t. If that sculpture no longer plays, the full pass below runs.
  if (playing_at_ < targets.size()) {
    const SculptAnimator* s = targets[playing_at_].get();
    if (s && s->animationStatus == SculptAnimator::playing) return true;
  } else if (playing_at_ == none_playing &&
             none_since_ == SculptAnimator::times_started_playing()) {
    return false;
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const SculptAnimator* s = targets[i].get();
    if (s && s->animationStatus == SculptAnimator::playing) {
      playing_at_ = i;
      return true;
    }
  }
  // Remembers the empty result together with the count of starts. If the count is 5 now, later
  // calls return false without a pass until StartPlay makes it 6.
  playing_at_ = none_playing;
  none_since_ = SculptAnimator::times_started_playing();
  return false;
}

void AROverlay::PlayButton_OnPressed() {
  engine::SceneObject* hint = flechePosition.get();
  if (hint && hint->active_self()) hint->set_active(false);
  // Each sculpture decides by its own status what the press means, so one may resume while another
  // starts a new clip.
  for (const auto& entry : targets)
    if (Sculpts::SculptAnimator* s = entry.get()) s->Play();
}

void AROverlay::PauseButton_OnPressed() {
  for (const auto& entry : targets)
    if (Sculpts::SculptAnimator* s = entry.get()) s->Pause();
}

void AROverlay::ResetPositionButton_OnPressed() {
  for (const auto& entry : targets)
    if (Sculpts::SculptAnimator* s = entry.get()) s->ResetPosition();
}

void AROverlay::MapButton_OnPressed() {
  // Neither sequence is awaited. Tracking is stopped after 1 second and StopTrak ends 2 seconds
  // later, within the 4 seconds that the loading bar takes.
  StopTrak();
  LoadAsync(map_scene);
}

engine::Sequence AROverlay::StopTrak() {
  if (xr::LocationTrackingService* service = _trackingService.get()) {
    app::hide_ar_locations(*service);
  } else {
    // Nothing to hide or stop; the way back to the map goes on without it.
    faults_.report("AROverlay: there is no location tracking service in the scene to stop.",
                   engine::LogLevel::warning);
    co_return;
  }
  co_await engine::wait_seconds(stop_delay);
  // Fetched again because the service may have been destroyed during the wait; the pointer from
  // before it must not be reused.
  if (xr::LocationTrackingService* service = _trackingService.get()) service->stop_tracking();
  co_await engine::wait_seconds(stopped_delay);
  log().info("Tracking stopped successfully.");
}

engine::Sequence AROverlay::LoadAsync(int sceneId) {
  if (engine::SceneObject* screen = faults_.require(LodingScreen, "LodingScreen"))
    screen->set_active(true);
  // A missing loading screen does not hold up the way to the map; the scene is loaded once the
  // fill has finished.
  co_await app::fill_progress_bar(*this, loadingBarSlider, loading_duration);
  world().load_scene(sceneId);
}

}  // namespace Com::quarnik::UI
