#include "engine/engine_types.hpp"

#include "engine/camera/camera.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/visual/visual.hpp"

namespace engine {

void register_engine_types() {
  register_ui_types();
  register_camera_types();
  register_animation_types();
  register_visual_types();
}

}  // namespace engine
