// The gallery's sculpture manager: knows which sculpture is on show, puts the main camera back
// at its authored viewpoint whenever a sculpture is chosen, hands the sculpture to the camera
// gestures as their orbit pivot, and plays, pauses, resets and quits its animation and sound.
// Each frame it stops the active animation at the end of a pass. Play and Pause share a place:
// while the sculpture plays, Pause shows and Play is hidden; otherwise the other way round.
//
// The gallery's bindings choose a sculpture by activating one object of `sculpts` and then
// calling OnSculptStateChanged; the manager never activates sculptures or decor itself.
#pragma once

#include <vector>

#include "app/common/authoring_faults.hpp"
#include "app/common/instance_slot.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"

namespace app {

class SculptManager : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<SculptManager>& t);

  /// The live manager (single-instance rule).
  static inline app::InstanceSlot<SculptManager> instance;

  std::vector<engine::Ref<engine::SceneObject>> sculpts;  // list order decides between actives
  // Best authored as one scene object per decor piece: quit hides each active one.
  std::vector<engine::Ref<engine::SceneObject>> decorSculpt;
  engine::Ref<engine::SceneObject> sculpt;  // the active sculpture, or none
  engine::Ref<engine::Camera> cam;          // the main camera, taken on creation
  engine::Vec3 cameraPosition{0.0f};
  // Unauthored, the viewpoint looks straight ahead: four zeros are no rotation at all.
  engine::Quat cameraRotation = engine::identity_rotation();
  engine::Ref<engine::SceneObject> playbutton;
  engine::Ref<engine::SceneObject> pausebutton;

  /// Bound to the gallery's controls, after they activated one sculpture: resets the camera
  /// and takes the first active object of `sculpts` as the active sculpture.
  void OnSculptStateChanged();
  /// Bound to the play button: plays the active animation and sound, from their start when a
  /// pass has ended, and shows Pause in Play's place; without an active sculpture, nothing.
  void PlayAnimation();
  /// Bound to the pause button: freezes the animation and pauses the sound; Play shows again.
  void PauseAnimation();
  /// Bound to the reset button: freezes the animation at the start of its current state and
  /// stops and rewinds the sound; Play shows again.
  void ResetAnimation();
  /// Bound to the quit button: pauses, hides and forgets the active sculpture, and hides the
  /// active decor pieces.
  void OnQuitButtonClicked();

  // Run-time state, for the simulator and tests.
  bool is_reset() const { return IsReset; }
  engine::AnimationPlayer* active_animator() const { return animator.get(); }

 protected:
  /// The component came to life: it claims `instance` (a newcomer goes on without it) and
  /// takes the main camera.
  void on_create() override;
  /// Before the first update: hides every sculpture, so the gallery starts with none, and
  /// shows Play, not Pause.
  void on_first_frame() override;
  /// Every frame: stops a running animation once its pass has ended.
  void on_update() override;

 private:
  void UpdateActiveSculpt();
  void reset_camera();
  void show_play_button();
  void show_pause_button();
  void set_button_active(const engine::Ref<engine::SceneObject>& button, const char* setting,
                         bool active);
  void log_no_animation_player();
  /// The animation player cached when the sculpture was chosen and the active sculpture's
  /// audio player (may be null); false, logged, without an active sculpture or a cached player.
  bool cached_players(engine::AnimationPlayer*& player, engine::AudioPlayer*& audio);

  bool IsReset = false;
  engine::Ref<engine::AnimationPlayer> animator;
  app::AuthoringFaults faults_{*this};
};

}  // namespace app
