/*
 * Adds both player components to the shared registry, each under the type name given here as a
 * string.
 */
#include "engine/playback/playback_types.hpp"

#include "engine/core/registry.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"

namespace engine {

void register_playback_types() {
  Registry& registry = Registry::shared();
  registry.add<AnimationPlayer>("AnimationPlayer");
  registry.add<AudioPlayer>("AudioPlayer");
}

}  // namespace engine
