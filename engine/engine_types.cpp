#include "engine/engine_types.hpp"

#include "engine/animation_player.hpp"
#include "engine/camera.hpp"
#include "engine/event_system.hpp"

namespace engine {

void register_engine_types() {
  register_ui_types();
  register_camera_types();
  register_animation_types();
}

}  // namespace engine
