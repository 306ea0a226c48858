/*
 * Runs a gallery sculpture's animation and sound as a pair, so that both play, pause and rewind
 * together. The first frame takes the players from the object and leaves them paused; the
 * operations then do nothing unless has_players agrees. The isPlaying flag follows the last play
 * or pause, and nothing here clears it when a clip ends by itself.
 */
#include "app/gallery/sculpt_gallerie_animator.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"

namespace app {

void SculptGallerieAnimator::describe(engine::TypeBuilder<SculptGallerieAnimator>& t) {
  t.setting("animator", &SculptGallerieAnimator::animator)
      .setting("audioSource", &SculptGallerieAnimator::audioSource)
      .setting("isPlaying", &SculptGallerieAnimator::isPlaying)
      .op("PlayAnimation", &SculptGallerieAnimator::PlayAnimation)
      .op("PauseAnimation", &SculptGallerieAnimator::PauseAnimation)
      .op("ResetAnimation", &SculptGallerieAnimator::ResetAnimation)
      .op("IsAnimationFinished", &SculptGallerieAnimator::IsAnimationFinished)
      .requires_component<engine::AnimationPlayer>()
      .requires_component<engine::AudioPlayer>();
}

void SculptGallerieAnimator::on_first_frame() {
  // The players of this object win over whatever was authored.
  animator = engine::Ref<engine::AnimationPlayer>(object().get<engine::AnimationPlayer>());
  audioSource = engine::Ref<engine::AudioPlayer>(object().get<engine::AudioPlayer>());
  if (animator.empty()) {
    faults_.report(fmt::format("The animation player is missing from the scene object \"{}\".",
                               object().path()));
    return;
  }
  if (audioSource.empty()) {
    faults_.report(
        fmt::format("The audio player is missing from the scene object \"{}\".", object().path()));
    return;
  }
  // Also overrides an authored isPlaying of true.
  PauseAnimation();
}

void SculptGallerieAnimator::PlayAnimation() {
  if (!has_players()) return;
  // Only the speed changes, so the animation goes on from where it was frozen; starting over takes
  // a ResetAnimation first.
  animator->set_speed(1.0f);
  audioSource->play();
  isPlaying = true;
}

void SculptGallerieAnimator::PauseAnimation() {
  if (!has_players()) return;
  animator->set_speed(0.0f);
  audioSource->pause();
  isPlaying = false;
}

void SculptGallerieAnimator::ResetAnimation() {
  if (!has_players()) return;
  if (animator->find_state(reset_state_name)) {
    animator->play(reset_state_name, engine::AnimationPlayer::holding_layer, 0.0f);
  } else {
    faults_.report(fmt::format("The animation player on \"{}\" has no state \"{}\" to rewind to; "
                               "only the sound is rewound.",
                               object().path(), reset_state_name),
                   engine::LogLevel::warning);
  }
  audioSource->stop();
  audioSource->set_time(0.0f);
  // Pausing last sets the speed to 0, so the rewound state holds at its start until the next
  // PlayAnimation.
  PauseAnimation();
}

bool SculptGallerieAnimator::IsAnimationFinished() {
  const engine::AnimationPlayer* player = animator.get();
  if (!player) return false;
  // Normalized time counts passes through the state: 0.5 is halfway and 1 the end of the first
  // pass. At 1.2 the answer is still false while layer 0 blends.
  if (player->normalized_time(0) < 1.0f) return false;
  return !player->is_blending(0);
}

}  // namespace app
