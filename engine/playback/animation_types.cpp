// Registration of the animation and audio player types, under the names scene files use.
#include "engine/core/registry.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/playback/audio_player.hpp"

namespace engine {

void register_animation_types() {
  Registry& registry = Registry::shared();
  registry.add<AnimationPlayer>("AnimationPlayer");
  registry.add<AudioPlayer>("AudioPlayer");
}

}  // namespace engine
