// The sculpture animator: drives one sculpture's animation and audio players on request of the
// AR overlay, and sets the overlay's play and pause buttons from its playback status each frame.
//
// Play returns the sculpture to its rest pose at its remembered position and starts one of its
// clips chosen at random (never the first of the list) with its sound; two seconds later the
// status reads playing, and once the running state's normalized time passes 1 it reads ended.
// Everything it refers to is checked before use: a missing player or overlay is logged and
// the step that needs it is skipped.
#pragma once

#include <cstdint>

#include "app/common/authoring_faults.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/core/sequence.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"
#include "engine/ui/button.hpp"

namespace Com::quarnik::UI {
class AROverlay;
}

namespace Com::quarnik::Sculpts {

class SculptAnimator : public engine::Component {
 public:
  /// Values of animationStatus.
  static constexpr std::int32_t not_ready = -1;
  static constexpr std::int32_t ready = 0;
  static constexpr std::int32_t playing = 1;
  static constexpr std::int32_t ended = 2;

  /// How long after a Play the status turns to playing.
  static constexpr double start_play_delay = 2.0;
  /// How long an explosion shows before it is reset.
  static constexpr double explosion_length = 4.0;

  static void describe(engine::TypeBuilder<SculptAnimator>& t);

  engine::Ref<engine::AnimationPlayer> animator;
  engine::Ref<engine::AudioPlayer> source;
  engine::Vec3 initialPosition{0.0f};

 private:
  std::int32_t defaultStateHash = 0;
  bool startPosition = false;
  static inline std::uint64_t started_playing_ = 0;

 public:
  std::int32_t animationStatus = not_ready;

  /// How many times a sculpture's status has turned to playing in this process: what another
  /// part has seen of the statuses holds while this stays the same.
  static std::uint64_t times_started_playing() { return started_playing_; }

  /// Clips in the animation controller's list; 0 without a player or controller.
  std::int32_t AnimationCount() const;
  /// The current state of layer 0 has not yet completed one pass.
  bool IsPlaying() const;
  /// The animation player is frozen (playback speed 0).
  bool IsPaused() const;

  /// Pressed play: reset a ready or ended sculpture, then resume a paused animation, refuse
  /// to interrupt a running one, or start a random clip with the sculpture's sound.
  void Play();
  /// Pressed pause: freezes the animation and pauses the sound while an animation runs.
  void Pause();
  /// Back to the rest state at initialPosition, status ready; the sound is left alone.
  void ResetPosition();
  /// Authored content only: clones `s` two units along world x from its parent's position
  /// (its own, when it has no parent), at the root of the scene. Null when `s` is empty.
  engine::SceneObject* CloneOutside(engine::Ref<engine::SceneObject> s);

  /// Authored content only: after `delay` seconds, resets the sculpture and holds for the
  /// length of an explosion, then makes it ready and shows the play button.
  engine::Sequence ExplodeAfterDelay(float delay);

 protected:
  /// Runs once, before the first update; the overlay of the scene exists.
  void on_first_frame() override;
  /// Every frame while active: status transitions and the overlay's buttons.
  void on_update() override;
  /// Authored settings were written: fill the players in from the own object if left empty.
  void on_settings_edited() override;

 private:
  engine::Sequence StartPlay();

  /// Fills `animator` and `source` from the own object when they are empty.
  void fill_in_players();
  /// The animation player, or null with the fault logged once.
  engine::AnimationPlayer* player();
  const engine::AnimationPlayer* player() const { return animator.get(); }
  /// The live overlay, or null with the fault logged once.
  UI::AROverlay* overlay();
  /// Shows the play button and hides the pause button when the play button is hidden.
  void show_play_button_if_hidden(UI::AROverlay& o);
  void set_buttons_by_status();
  /// Step 4 and 5 of Play: a random clip other than the first, and the sound once.
  void start_random_clip(engine::AnimationPlayer& p);

  ::app::AuthoringFaults faults_{*this};
};

}  // namespace Com::quarnik::Sculpts
