// The AR overlay: the screen overlay of an on-site AR scene, one per scene.
//
// Its play, pause and reset buttons act on every sculpture of its list; its map button hides
// the AR content, stops location tracking one second later and loads the map scene (build
// index 1) behind a loading screen once four seconds of frame time have passed. It holds the
// play and pause buttons that the sculptures and the tracking recovery set, reachable through
// the class-wide `instance` slot. Once a live target is set, it shows the left or the right
// arrow whenever the target's bearing from the camera's line of sight lies beyond the view
// angle plus a margin on that side, re-evaluated at a fixed rate of real time. The arrows
// aim at the listed sculptures that stand under the target (a location's sculptures stand
// away from its origin): none while one of them is in view, else towards the nearest in
// angle; at the target itself when no listed sculpture stands under it.
#pragma once

#include <optional>
#include <vector>

#include "app/ar/animated_arrow.hpp"
#include "app/ar/sculpt_animator.hpp"
#include "app/common/authoring_faults.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "xr/location_tracking_service.hpp"

namespace Com::quarnik::UI {

class AROverlay : public engine::Component {
 public:
  /// Build index of the map scene.
  static constexpr int map_scene = 1;
  /// Frame time the loading screen covers before the map scene is loaded.
  static constexpr double loading_duration = 4.0;
  /// Delays of the stop of tracking: after the AR content is hidden, and after the stop.
  static constexpr double stop_delay = 1.0;
  static constexpr double stopped_delay = 2.0;

  static void describe(engine::TypeBuilder<AROverlay>& t);

  /// The live overlay (single-instance rule).
  static inline app::InstanceSlot<AROverlay> instance;

 private:
  engine::Ref<xr::LocationTrackingService> _trackingService;

 public:
  engine::Ref<engine::SceneObject> pauseButton;
  engine::Ref<engine::SceneObject> playButton;
  engine::Ref<engine::SceneObject> LodingScreen;
  engine::Ref<engine::ProgressBar> loadingBarSlider;
  engine::Ref<engine::SceneObject> flechePosition;

 private:
  engine::Ref<engine::SceneObject> _target;

 protected:
  float updateRate = 1.0f;
  std::vector<engine::Ref<Sculpts::SculptAnimator>> targets;
  float targetAngleOffset = 15.0f;
  engine::Ref<AnimatedArrow> leftArrow;
  engine::Ref<AnimatedArrow> rightArrow;
  engine::Ref<engine::Camera> mainCamera;
  engine::Sequence updateCoroutine;

  /// The bearing the arrows follow for `target` seen by `camera` with a view of
  /// +-`threshold` degrees: of the listed sculptures on it or under it, 0 when one is in
  /// view, else the bearing nearest to the view; without any, the target's own bearing.
  float aim_bearing(engine::SceneObject& target, const engine::Transform& camera,
                    float threshold) const;

 public:
  /// What the direction arrows point to, or null.
  engine::SceneObject* Target() const { return _target.get(); }
  /// Sets what the arrows point to; the first live target starts the direction sequence.
  void Target(engine::Ref<engine::SceneObject> value);

  /// Pressed play: hides the hint object if shown, then plays every sculpture in list order.
  void PlayButton_OnPressed();
  /// Pressed pause: pauses every sculpture in list order.
  void PauseButton_OnPressed();
  /// Pressed reset: resets every sculpture in list order.
  void ResetPositionButton_OnPressed();
  /// Pressed map: stops tracking and loads the map scene, side by side.
  void MapButton_OnPressed();
  /// Hides every AR location, stops tracking a second later, logs two seconds after that.
  engine::Sequence StopTrak();

  /// The play and pause buttons' objects and their buttons, for the components that set them;
  /// null, with the fault logged once, when the setting is empty or carries no button.
  engine::SceneObject* play_button_object();
  engine::SceneObject* pause_button_object();
  engine::Button* play_button();
  engine::Button* pause_button();
  /// The same buttons, remembered while the setting names the same object and the button
  /// lives: every sculpture sets both every frame, and finding a button means searching its
  /// object's components.
  engine::Button* known_play_button() {
    return known_button(playButton, play_known_, &AROverlay::play_button);
  }
  engine::Button* known_pause_button() {
    return known_button(pauseButton, pause_known_, &AROverlay::pause_button);
  }

  /// False while the target lies at or under an AR location that has not been found since
  /// tracking started: it still stands where it was authored, so no arrow points at it.
  bool target_located(const engine::SceneObject& target) const;

  /// True while any sculpture of `targets` plays: Pause is enabled then, whatever the others do,
  /// so that sculptures of different statuses do not toggle it against each other every frame.
  bool any_target_playing() const;

  /// True once the direction sequence has been started (it may have ended since).
  bool direction_sequence_started() const { return updateCoroutine.is_set(); }

 protected:
  /// Comes to life: claims the instance slot (going on either way) and hides both arrows.
  void on_create() override;
  /// Runs once, before the first update: takes the main camera and the tracking service,
  /// and disables the play and pause buttons for input.
  void on_first_frame() override;
  /// The targets may have changed: what any_target_playing found is forgotten.
  void on_settings_edited() override { playing_at_ = unknown; }

  /// The direction sequence: one evaluation of the arrows per updateRate of real time.
  engine::Sequence CustomUpdateCoroutine();

 private:
  engine::Sequence LoadAsync(int sceneId);

  engine::SceneObject* button_object(const engine::Ref<engine::SceneObject>& setting,
                                     const char* name);
  engine::Button* button_on(const engine::Ref<engine::SceneObject>& setting, const char* name);
  /// Sets an arrow's object active or not; a missing arrow is logged once.
  void set_arrow_shown(const engine::Ref<AnimatedArrow>& arrow, const char* name, bool shown);

  struct KnownButton {
    engine::Handle object;
    engine::Ref<engine::Button> button;
  };
  engine::Button* known_button(const engine::Ref<engine::SceneObject>& setting, KnownButton& known,
                               engine::Button* (AROverlay::*resolve)()) {
    // A live button means a live object; the same handle, the same object. Buttons added to
    // it later come after this one, so it stays the object's first.
    if (known.object.slot != 0 && setting.handle() == known.object)
      if (engine::Button* b = known.button.get()) return b;
    engine::Button* b = (this->*resolve)();
    known = b ? KnownButton{setting.handle(), engine::Ref<engine::Button>(b)} : KnownButton{};
    return b;
  }

  ::app::AuthoringFaults faults_{*this};
  KnownButton play_known_;
  KnownButton pause_known_;
  // What any_target_playing last found: the place of a target playing, or none since the
  // sculptures had started playing this many times (every sculpture asks it every frame).
  static constexpr std::size_t unknown = static_cast<std::size_t>(-1);
  static constexpr std::size_t none_playing = static_cast<std::size_t>(-2);
  mutable std::size_t playing_at_ = unknown;
  mutable std::uint64_t none_since_ = 0;
};

}  // namespace Com::quarnik::UI
