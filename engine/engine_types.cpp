/*
 * Fills the component registry by calling the registration function of each engine layer in turn:
 * UI, camera, playback, visual.
 */
#include "engine/engine_types.hpp"

#include "engine/camera/camera_types.hpp"
#include "engine/playback/playback_types.hpp"
#include "engine/ui/ui_types.hpp"
#include "engine/visual/visual_types.hpp"

namespace engine {

void register_engine_types() {
  register_ui_types();
  register_camera_types();
  register_playback_types();
  register_visual_types();
}

}  // namespace engine
