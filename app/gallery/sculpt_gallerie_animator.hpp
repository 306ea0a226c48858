// The gallery's single-sculpture player: plays, pauses and rewinds the animation of its scene
// object together with its sound. It starts paused on its first frame. Its operations are
// entry points for authored bindings (buttons, animation events).
#pragma once

#include "app/common/authoring_faults.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry_fwd.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"

namespace app {

class SculptGallerieAnimator : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<SculptGallerieAnimator>& t);

  /// The state that ResetAnimation rewinds to; the sculpture's content must have it.
  static constexpr const char* reset_state_name = "YourAnimationName";

  engine::Ref<engine::AnimationPlayer> animator;  // replaced on the first frame
  engine::Ref<engine::AudioPlayer> audioSource;   // replaced on the first frame
  bool isPlaying = false;                         // the last of play or pause

  /// Bound: the animation runs on at speed 1 and the sound plays.
  void PlayAnimation();
  /// Bound: the animation freezes at speed 0 and the sound pauses.
  void PauseAnimation();
  /// Bound: the animation goes back to the start of "YourAnimationName" and the sound to time
  /// 0, both paused. Without that state only the sound is rewound (with a warning).
  void ResetAnimation();
  /// Bound: whether the base layer's current pass has run to its end and no blend is under
  /// way. False without an animation player.
  bool IsAnimationFinished();

 protected:
  /// Before the first update: takes the players on the same object and pauses them.
  void on_first_frame() override;

 private:
  bool has_players() const { return !animator.empty() && !audioSource.empty(); }

  app::AuthoringFaults faults_{*this};
};

}  // namespace app
