// Registration of the animation and audio player types, under the names scene files use.
#include "engine/animation_player.hpp"
#include "engine/audio_player.hpp"
#include "engine/registry.hpp"

namespace engine {

void register_animation_types() {
  Registry& registry = Registry::shared();
  registry.add<AnimationPlayer>("AnimationPlayer");
  registry.add<AudioPlayer>("AudioPlayer");
}

}  // namespace engine
