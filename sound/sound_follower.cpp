/*
 * Turns what audio players do into voices on an output. Starts and pauses arrive as observer calls
 * and act at once; sync then compares each player's state with its group of voices and stops,
 * holds or resumes them to match. Groups are made on demand and dropped when they have nothing
 * left to remember. The world and the output must outlive the follower, whose destructor uses
 * both.
 */
#include "sound/sound_follower.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace sound {

SoundFollower::SoundFollower(engine::World& world, VoiceOutput& out) : world_(world), out_(out) {
  world_.add_observer(*this);
}

SoundFollower::~SoundFollower() {
  world_.remove_observer(*this);
  for (Group& g : groups_) stop_all(g);
}

// The reference points into groups_, so a later call that adds a group, or the erase in sync, can
// invalidate it.
SoundFollower::Group& SoundFollower::group_of(const engine::AudioPlayer& player) {
  for (Group& g : groups_)
    if (g.player.get() == &player) return g;
  // Observers get the player read-only; the follower only ever reads it through the ref.
  Group g;
  g.player = engine::Ref<engine::AudioPlayer>(const_cast<engine::AudioPlayer*>(&player));
  groups_.push_back(std::move(g));
  return groups_.back();
}

void SoundFollower::set_paused(Group& g, bool paused) {
  if (g.main) out_.pause(g.main, paused);
  for (std::uint64_t v : g.one_shots) out_.pause(v, paused);
}

void SoundFollower::stop_all(Group& g) {
  if (g.main) out_.stop(g.main);
  for (std::uint64_t v : g.one_shots) out_.stop(v);
  g.main = 0;
  g.one_shots.clear();
}

void SoundFollower::sound_started(const engine::AudioPlayer& player, const engine::SoundClip& clip,
                                  bool one_shot) {
  Group& g = group_of(player);
  const std::uint64_t voice = out_.start(clip, !one_shot && player.loop());
  // Pauses are otherwise sent only on a change, so a voice started while its player is already
  // paused or held must be paused here.
  if (voice && (g.paused || g.held)) out_.pause(voice, true);
  if (one_shot) {
    if (voice) g.one_shots.push_back(voice);
    return;
  }
  if (g.main) out_.stop(g.main);
  g.main = voice;
}

void SoundFollower::sound_paused(const engine::AudioPlayer& player, bool paused) {
  Group& g = group_of(player);
  const bool before = g.paused || g.held;
  g.paused = paused;
  // Pause and hold overlap, and the voices change only when their combination does: resuming a
  // held player sends nothing.
  if ((g.paused || g.held) != before) set_paused(g, !before);
}

void SoundFollower::sync() {
  for (Group& g : groups_) {
    const engine::AudioPlayer* player = g.player.get();
    if (!player) {
      stop_all(g);
      continue;
    }
    // A paused main sound keeps its voice, so that it can be resumed.
    if (g.main && !player->is_main_playing() && !player->is_paused()) {
      out_.stop(g.main);
      g.main = 0;
    }
    // One-shots end in the order they started as often as not; the oldest go first.
    while (g.one_shots.size() > player->one_shot_count()) {
      out_.stop(g.one_shots.front());
      g.one_shots.pop_front();
    }
    const bool before = g.paused || g.held;
    g.held = !(player->enabled() && player->object().active_in_hierarchy());
    if ((g.paused || g.held) != before) set_paused(g, !before);
  }
  // A group without voices stays while paused or held; otherwise the player's next sound would
  // find a fresh group and start aloud.
  std::erase_if(groups_, [](const Group& g) {
    return g.player.empty() || (g.main == 0 && g.one_shots.empty() && !g.paused && !g.held);
  });
}

std::size_t SoundFollower::voice_count() const {
  std::size_t n = 0;
  for (const Group& g : groups_) n += (g.main ? 1 : 0) + g.one_shots.size();
  return n;
}

}  // namespace sound
