// Walking and turning the phone from keys and the mouse, as `call` lines to the scene's walking
// camera: held inputs when a key goes down or up, and the mouse's look as turns by an angle once
// a frame. A new scene's camera is sent the inputs still held.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "xr/walking_camera.hpp"

namespace engine {
class World;
}

namespace desktop {

class WalkControls {
 public:
  enum Axis { walk, strafe, turn };

  /// A held input from -1 to 1, kept until changed.
  void hold(Axis axis, float input) { held_[axis] = input; }
  /// Degrees to turn (clockwise seen from above) and to tilt (upward), added up until the frame.
  void look(float turn_degrees, float tilt_degrees);

  /// The lines for this frame; none, and the look dropped, without a walking camera.
  std::vector<std::string> frame(const engine::World& world);

 private:
  std::array<float, 3> held_{0.0f, 0.0f, 0.0f};
  std::array<float, 3> sent_{0.0f, 0.0f, 0.0f};
  float look_turn_ = 0.0f;
  float look_tilt_ = 0.0f;
  engine::Ref<xr::WalkingCamera> phone_;
};

}  // namespace desktop
