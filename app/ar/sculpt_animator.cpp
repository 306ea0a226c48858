/*
 * Moves a sculpture through the statuses not_ready, ready, playing and ended, and mirrors them in
 * the overlay's buttons. on_first_frame records the rest position and rest state that
 * ResetPosition returns to. Play resets, starts a clip and launches StartPlay, which sets playing
 * after a delay; on_update watches the player's normalized time for the other steps forward. The
 * sculptures share the overlay's two buttons and the count `started_playing_`, by which the
 * overlay knows when its remembered answer is out of date.
 */
#include "app/ar/sculpt_animator.hpp"

#include <fmt/format.h>

#include "app/ar/ar_overlay.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"

namespace Com::quarnik::Sculpts {

namespace {

// Where CloneOutside puts its clone, from the parent's position.
const engine::Vec3 clone_offset{2.0f, 0.0f, 0.0f};

}  // namespace

// The fields expose run-time state, while the readouts are worked out from the animation player
// and store nothing.
void SculptAnimator::describe(engine::TypeBuilder<SculptAnimator>& t) {
  t.setting("animator", &SculptAnimator::animator)
      .setting("source", &SculptAnimator::source)
      .field("initialPosition", &SculptAnimator::initialPosition)
      .field("defaultStateHash", &SculptAnimator::defaultStateHash)
      .field("startPosition", &SculptAnimator::startPosition)
      .field("animationStatus", &SculptAnimator::animationStatus)
      .doc("-1 not ready (no player yet), 0 ready, 1 playing, 2 ended")
      .readout("AnimationCount", [](const SculptAnimator& s) { return s.AnimationCount(); })
      .readout("IsPlaying", [](const SculptAnimator& s) { return s.IsPlaying(); })
      .readout("IsPaused", [](const SculptAnimator& s) { return s.IsPaused(); })
      .op("Play", &SculptAnimator::Play)
      .op("Pause", &SculptAnimator::Pause)
      .op("ResetPosition", &SculptAnimator::ResetPosition)
      .op("CloneOutside", &SculptAnimator::CloneOutside)
      .op("ExplodeAfterDelay", &SculptAnimator::ExplodeAfterDelay)
      .requires_component<engine::AnimationPlayer>()
      .requires_component<engine::AudioPlayer>();
}

// The const methods use the const player(), which does not log, so reading them without a player
// quietly gives 0 or false.
std::int32_t SculptAnimator::AnimationCount() const {
  const engine::AnimationPlayer* p = player();
  return p ? static_cast<std::int32_t>(p->clips().size()) : 0;
}

bool SculptAnimator::IsPlaying() const {
  const engine::AnimationPlayer* p = player();
  // Normalized time counts passes of the state: 0.5 is halfway through the first, 1.5 halfway
  // through the second. The rest state counts as playing too during its first pass, which is why
  // Play also compares state ids.
  return p && p->normalized_time(0) < 1.0f;
}

bool SculptAnimator::IsPaused() const {
  const engine::AnimationPlayer* p = player();
  return p && p->speed() == 0.0f;
}

// Fills empty references only, so an authored player on another object is kept and repeated calls
// change nothing.
void SculptAnimator::fill_in_players() {
  if (animator.empty())
    animator = engine::Ref<engine::AnimationPlayer>(object().get<engine::AnimationPlayer>());
  if (source.empty())
    source = engine::Ref<engine::AudioPlayer>(object().get<engine::AudioPlayer>());
}

engine::AnimationPlayer* SculptAnimator::player() {
  engine::AnimationPlayer* p = animator.get();
  if (!p) {
    faults_.report(
        fmt::format("SculptAnimator: `animator` is not set, and \"{}\" has no "
                    "animation player.",
                    object().path()));
  }
  return p;
}

UI::AROverlay* SculptAnimator::overlay() {
  UI::AROverlay* o = UI::AROverlay::instance.get();
  if (!o) {
    faults_.report(
        fmt::format("SculptAnimator: there is no AROverlay `instance` in the "
                    "scene, so \"{}\" cannot set the play and pause buttons.",
                    object().path()));
  }
  return o;
}

void SculptAnimator::on_settings_edited() {
  fill_in_players();
}

void SculptAnimator::on_first_frame() {
  fill_in_players();
  initialPosition = transform().position();
  // Has to be read while the player is still in its rest state: Play takes a different id to mean
  // that a clip is running.
  if (engine::AnimationPlayer* p = player()) defaultStateHash = p->current_state_id(0);
  startPosition = true;
  if (UI::AROverlay* o = overlay()) {
    if (engine::SceneObject* play = o->play_button_object()) play->set_active(true);
    if (engine::SceneObject* pause = o->pause_button_object()) pause->set_active(false);
  }
}

void SculptAnimator::Play() {
  engine::AnimationPlayer* p = player();
  // A paused sculpture keeps the status playing, so it skips this reset and reaches the resume
  // below. After a reset the player is back in the rest state, which lets a clip start within the
  // same call.
  if ((animationStatus == ready || animationStatus == ended) && p && p->runs_this_frame()) {
    ResetPosition();
    StartPlay();
  }
  if (!p) return;

  if (IsPlaying()) {
    if (IsPaused()) {
      p->set_speed(1.0f);
      engine::AudioPlayer* s = source.get();
      if (s && s->clip()) s->resume();
      return;
    }
    // A state other than the rest state that is still in its first pass is a running clip, and it
    // is not interrupted.
    if (p->current_state_id(0) != defaultStateHash) {
      log().warning("Already playing an animation, wait for it to end");
      return;
    }
  } else if (startPosition) {
    // Takes the place where the sculpture stands now as the one to return to. The flag limits this
    // to once until the next reset, so a position reached later does not replace it.
    startPosition = false;
    initialPosition = transform().position();
  }
  start_random_clip(*p);
}

void SculptAnimator::start_random_clip(engine::AnimationPlayer& p) {
  // The first clip of the list is never chosen, so a choice needs at least two.
  const std::int32_t count = AnimationCount();
  if (count < 2) return;
  // The result indexes the clip list directly, so `count` itself must stay excluded: with 3 clips
  // the choice is 1 or 2.
  const int index = random().range(1, count);
  p.play(p.clips()[static_cast<std::size_t>(index)].name);
  engine::AudioPlayer* s = source.get();
  if (s && s->clip()) s->play_once(s->clip());
}

void SculptAnimator::Pause() {
  if (!IsPlaying()) return;
  // The status is left alone, and with the time frozen below 1 on_update does not take the clip
  // for ended.
  if (engine::AnimationPlayer* p = player()) p->set_speed(0.0f);
  engine::AudioPlayer* s = source.get();
  if (s && s->is_playing()) s->pause();
}

void SculptAnimator::ResetPosition() {
  animationStatus = ready;
  transform().set_position(initialPosition);
  if (engine::AnimationPlayer* p = player()) {
    p->play(defaultStateHash, engine::AnimationPlayer::holding_layer, 0.0f);
    p->apply_now();
  }
  // Lets a later Play that finds no state in its first pass take the position anew.
  startPosition = true;
}

engine::Sequence SculptAnimator::StartPlay() {
  // Until the delay is over the status is still ready, so on_update does not judge the clip's
  // time.
  co_await engine::wait_seconds(start_play_delay);
  animationStatus = playing;
  // Must go with the change to playing: AROverlay::any_target_playing keeps answering false from
  // memory until this count moves.
  ++started_playing_;
}

void SculptAnimator::on_update() {
  engine::AnimationPlayer* p = player();
  // Only these two statuses move on with the clip's time; the others leave the player alone.
  if (p && (animationStatus == not_ready || animationStatus == playing)) {
    const float t = p->normalized_time(0);
    // The first state has completed one pass, for example at a time of 1.02, and the sculpture can
    // now be played.
    if (t > 1.0f && animationStatus == not_ready) {
      animationStatus = ready;
      if (UI::AROverlay* o = overlay()) {
        if (engine::Button* play = o->play_button()) play->set_input_enabled(true);
      }
    } else if (t > 1.0f && animationStatus == playing) {
      log().info(fmt::format(" info : {}", t));
      animationStatus = ended;
      log().info("Animation ended");
    }
  }
  set_buttons_by_status();
}

void SculptAnimator::show_play_button_if_hidden(UI::AROverlay& o) {
  engine::SceneObject* play = o.play_button_object();
  // With the play button already shown the pause button is not touched, so calling this each frame
  // while ended changes nothing further.
  if (!play || play->active_self()) return;
  play->set_active(true);
  if (engine::SceneObject* pause = o.pause_button_object()) pause->set_active(false);
}

void SculptAnimator::set_buttons_by_status() {
  // A sculpture that is not ready leaves the shared buttons to the others.
  if (animationStatus == not_ready) return;
  UI::AROverlay* o = overlay();
  if (!o) return;
  if (animationStatus == ended) show_play_button_if_hidden(*o);
  if (engine::Button* play = o->known_play_button()) play->set_input_enabled(true);
  // The sculpture's own status is tested first, which spares the overlay's lookup while it plays.
  // If this one has ended and another still plays, both set pause to enabled.
  if (engine::Button* pause = o->known_pause_button())
    pause->set_input_enabled(animationStatus == playing || o->any_target_playing());
}

engine::Sequence SculptAnimator::ExplodeAfterDelay(float delay) {
  co_await engine::wait_seconds(delay);
  // Fetched after the wait, as the player may have gone in the meantime, and not used again after
  // the next wait.
  engine::AnimationPlayer* p = animator.get();
  if (p) log().info(fmt::format(" info : {}", p->normalized_time(0)));
  if (p && p->runs_this_frame()) {
    ResetPosition();
    log().info(" explosion");
    co_await engine::wait_seconds(explosion_length);
    log().info(" reset");
  }
  // Set again although ResetPosition did so, because the status may have changed during the
  // explosion, and the branch may have been skipped. With a delay of 1 this comes 5 seconds after
  // the call.
  animationStatus = ready;
  if (UI::AROverlay* o = overlay()) show_play_button_if_hidden(*o);
}

engine::SceneObject* SculptAnimator::CloneOutside(engine::Ref<engine::SceneObject> s) {
  engine::SceneObject* original = s.get();
  if (!original) {
    faults_.report("SculptAnimator: CloneOutside was given no scene object to clone.");
    return nullptr;
  }
  // An object at the root has no parent to stand beside; it is cloned beside itself.
  const engine::SceneObject* parent = original->parent();
  // The original's own offset from its parent is not used: with the parent at (5, 0, 1) the clone
  // stands at (7, 0, 1), unrotated.
  const engine::Vec3 from =
      parent ? parent->transform().position() : original->transform().position();
  return scene().clone(*original, from + clone_offset, engine::identity_rotation(), nullptr);
}

}  // namespace Com::quarnik::Sculpts
