// What the app's audio players play, made audible: a world observer that starts a voice for
// each sound a player starts (its main clip, or an overlapping one-shot), pauses and resumes a
// player's voices with it, and after each frame stops the voices of players that stopped, went
// away with their scene, or dropped their one-shots. A player that does not advance (disabled,
// or its object hidden, as a sculpture is while its location is lost) holds its voices.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/observer.hpp"
#include "engine/core/ref.hpp"
#include "engine/playback/audio_player.hpp"

namespace engine {
class World;
}

namespace sound {

/// Where voices go: the sound output, or a test's record.
class VoiceOutput {
 public:
  virtual ~VoiceOutput() = default;
  /// Starts the clip's sound (no longer than the clip's length allows); 0 when nothing plays.
  virtual std::uint64_t start(const engine::SoundClip& clip, bool loop) = 0;
  virtual void pause(std::uint64_t voice, bool paused) = 0;
  virtual void stop(std::uint64_t voice) = 0;
};

class SoundFollower final : public engine::WorldObserver {
 public:
  SoundFollower(engine::World& world, VoiceOutput& out);
  ~SoundFollower() override;
  SoundFollower(const SoundFollower&) = delete;
  SoundFollower& operator=(const SoundFollower&) = delete;

  void sound_started(const engine::AudioPlayer& player, const engine::SoundClip& clip,
                     bool one_shot) override;
  void sound_paused(const engine::AudioPlayer& player, bool paused) override;

  /// After each frame.
  void sync();
  /// Voices started and not yet stopped by the follower.
  std::size_t voice_count() const;

 private:
  struct Group {
    engine::Ref<engine::AudioPlayer> player;
    std::uint64_t main = 0;
    std::deque<std::uint64_t> one_shots;
    bool paused = false;  // by the player
    bool held = false;    // the player does not advance
  };

  Group& group_of(const engine::AudioPlayer& player);
  void set_paused(Group& g, bool paused);
  void stop_all(Group& g);

  engine::World& world_;
  VoiceOutput& out_;
  std::vector<Group> groups_;
};

}  // namespace sound
