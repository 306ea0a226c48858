/*
 * Keeps the chosen sculpture, its animation and sound, the Play and Pause buttons and the camera's
 * viewpoint in step. The choice is not passed in: a sculpture is activated first, then
 * `OnSculptStateChanged` searches the list for it, resets the camera, hands the pivot to the
 * gesture component and caches the animation player. Play, Pause and the per-frame check work on
 * that cached player, while Reset looks it up again. Quitting pauses, hides the sculpture and
 * clears the choice.
 */
#include "app/gallery/sculpt_manager.hpp"

#include <fmt/format.h>

#include "app/gallery/camera_control.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/playback/audio_player.hpp"

namespace app {

namespace {

// The size of every chosen sculpture's view; the gestures' own size applies only once.
constexpr float chosen_view_size = 15.0f;

}  // namespace

void SculptManager::describe(engine::TypeBuilder<SculptManager>& t) {
  t.setting("sculpts", &SculptManager::sculpts)
      .setting("decorSculpt", &SculptManager::decorSculpt)
      .setting("sculpt", &SculptManager::sculpt)
      .setting("cam", &SculptManager::cam)
      .setting("cameraPosition", &SculptManager::cameraPosition)
      .setting("cameraRotation", &SculptManager::cameraRotation)
      .setting("playbutton", &SculptManager::playbutton)
      .setting("pausebutton", &SculptManager::pausebutton)
      .readout("IsReset", [](const SculptManager& m) { return m.IsReset; })
      .readout("animator", [](const SculptManager& m) { return m.animator; })
      .op("OnSculptStateChanged", &SculptManager::OnSculptStateChanged)
      .op("PlayAnimation", &SculptManager::PlayAnimation)
      .op("PauseAnimation", &SculptManager::PauseAnimation)
      .op("ResetAnimation", &SculptManager::ResetAnimation)
      .op("OnQuitButtonClicked", &SculptManager::OnQuitButtonClicked);
}

void SculptManager::on_create() {
  instance.claim(*this);
  // Replaces whatever `cam` held by the scene's main camera.
  cam = engine::Ref<engine::Camera>(engine::Camera::main(scene()));
}

void SculptManager::on_first_frame() {
  for (std::size_t i = 0; i < sculpts.size(); ++i) {
    if (engine::SceneObject* s = sculpts[i].get()) {
      s->set_active(false);
    } else {
      faults_.report(fmt::format("SculptManager: entry {} of `sculpts` is not set.", i));
    }
  }
  show_play_button();
  // With every listed sculpture just hidden, this finds none active: it puts the camera at its
  // viewpoint and leaves `sculpt` empty.
  UpdateActiveSculpt();
}

// Watches for the end of a pass while the animation runs; a paused player has speed 0 and is
// passed over.
void SculptManager::on_update() {
  engine::AnimationPlayer* player = animator.get();
  if (sculpt.empty() || !player || !(player->speed() > 0.0f)) return;
  // `IsReset` marks that the end was already handled. At time 1.02 the buttons swap back, the
  // player stops and the flag is set, so Play can start the pass again.
  if (player->normalized_time(0) > 1.0f && !IsReset) {
    set_button_active(playbutton, "playbutton", true);
    set_button_active(pausebutton, "pausebutton", false);
    player->set_speed(0.0f);
    IsReset = true;
    return;
  }
  // Once the replay is under way the flag drops; otherwise the end of the second pass would go
  // unnoticed.
  if (player->normalized_time(0) > 0.0f && IsReset) IsReset = false;
}

void SculptManager::OnSculptStateChanged() {
  UpdateActiveSculpt();
}

// The first entry in list order whose own active flag is set becomes the choice, and later active
// ones are ignored. The camera is put back even when none is found.
void SculptManager::UpdateActiveSculpt() {
  reset_camera();
  for (const auto& entry : sculpts) {
    engine::SceneObject* candidate = entry.get();
    if (!candidate || !candidate->active_self()) continue;
    sculpt = entry;
    if (CameraControl* gestures = CameraControl::instance.get()) {
      gestures->sculpt = entry;
    } else {
      faults_.report(fmt::format("SculptManager: there is no CameraControl to orbit about \"{}\".",
                                 candidate->path()));
    }
    set_button_active(playbutton, "playbutton", true);
    set_button_active(pausebutton, "pausebutton", false);
    IsReset = false;
    // Empty if the sculpture has no animation player; Play and Pause then log that.
    animator = engine::Ref<engine::AnimationPlayer>(candidate->get<engine::AnimationPlayer>());
    return;
  }
  // `animator` keeps its former player here, so its users test `sculpt` first.
  sculpt.reset();
}

void SculptManager::reset_camera() {
  engine::Camera* camera = cam.get();
  if (!camera) {
    faults_.report("SculptManager: there is no main camera to put back at the viewpoint.");
    return;
  }
  // Gestures change position, rotation and size alike, so all three are restored.
  engine::Transform& t = camera->transform();
  t.set_position(cameraPosition);
  t.set_rotation(cameraRotation);
  camera->set_orthographic_size(chosen_view_size);
}

// Play and Pause swap where they are set; a gallery without them still plays.
void SculptManager::show_play_button() {
  if (engine::SceneObject* play = playbutton.get()) play->set_active(true);
  if (engine::SceneObject* pause = pausebutton.get()) pause->set_active(false);
}

void SculptManager::show_pause_button() {
  if (engine::SceneObject* pause = pausebutton.get()) pause->set_active(true);
  if (engine::SceneObject* play = playbutton.get()) play->set_active(false);
}

// Unlike `show_play_button` and `show_pause_button`, this reports a missing button as an authoring
// fault.
void SculptManager::set_button_active(const engine::Ref<engine::SceneObject>& button,
                                      const char* setting, bool active) {
  if (engine::SceneObject* o = faults_.require(button, setting)) o->set_active(active);
}

// Callers must have checked that `sculpt` is live, as it is dereferenced here for its path.
void SculptManager::log_no_animation_player() {
  log().error(
      fmt::format("The active sculpture \"{}\" has no animation player.", sculpt.get()->path()));
}

// On true, `player` is set but `audio` may still be null, since a sculpture without sound is
// allowed. On false, the reason has been logged.
bool SculptManager::cached_players(engine::AnimationPlayer*& player, engine::AudioPlayer*& audio) {
  engine::SceneObject* active = sculpt.get();
  if (!active) {
    log().error("No active sculpt selected.");
    return false;
  }
  audio = active->get<engine::AudioPlayer>();
  player = animator.get();
  if (!player) {
    log_no_animation_player();
    return false;
  }
  return true;
}

void SculptManager::PlayAnimation() {
  engine::AnimationPlayer* player = nullptr;
  engine::AudioPlayer* audio = nullptr;
  // Checked before the buttons swap, so a press that cannot play leaves Play showing.
  if (!cached_players(player, audio)) return;
  show_pause_button();
  player->set_speed(1.0f);
  // Above 1 the pass is over and must be restarted; a sculpture paused at 0.4 simply runs on from
  // there.
  if (player->normalized_time(0) > 1.0f) {
    // A finished pass plays again from the start, with its sound from the beginning.
    player->play(player->current_state_id(0), engine::AnimationPlayer::holding_layer, 0.0f);
    if (audio) {
      audio->stop();
      audio->play();
    }
  } else if (audio) {
    audio->play();
  }
}

void SculptManager::PauseAnimation() {
  engine::AnimationPlayer* player = nullptr;
  engine::AudioPlayer* audio = nullptr;
  // Swapped before the check, so Play shows even when there is nothing to pause.
  show_play_button();
  if (!cached_players(player, audio)) return;
  player->set_speed(0.0f);
  if (audio) audio->pause();
}

void SculptManager::ResetAnimation() {
  show_play_button();
  engine::SceneObject* active = sculpt.get();
  if (!active) {
    log().error("No active sculpt selected.");
    return;
  }
  // Looked up afresh: the sculpture's players may have changed since it was chosen.
  engine::AnimationPlayer* player = active->get<engine::AnimationPlayer>();
  engine::AudioPlayer* audio = active->get<engine::AudioPlayer>();
  if (!player) {
    log_no_animation_player();
    return;
  }
  // Restarts the current state at time 0, and the zero speed set next holds it on its first frame
  // until Play.
  player->play(player->current_state_id(0), engine::AnimationPlayer::holding_layer, 0.0f);
  player->set_speed(0.0f);
  if (audio) {
    audio->stop();
    audio->set_time(0.0f);
  }
}

void SculptManager::OnQuitButtonClicked() {
  // Must come before `sculpt` is cleared, because pausing reaches the players through it. With no
  // sculpture chosen it logs an error, and the decor is still hidden.
  PauseAnimation();
  if (engine::SceneObject* active = sculpt.get()) {
    active->set_active(false);
    sculpt.reset();
  }
  for (const auto& entry : decorSculpt) {
    engine::SceneObject* decor = entry.get();
    if (decor && decor->active_self()) decor->set_active(false);
  }
}

}  // namespace app
