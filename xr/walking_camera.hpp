// The walking camera: the visitor's phone on site, moved by a host that has no real phone (the
// desktop window's keys and mouse). It sits on the AR camera's object and moves that object.
//
// Walk, Strafe and Turn set held inputs from -1 to 1 (forward, to the right, clockwise seen
// from above); each frame the phone moves on the ground plane at walkSpeed and turns at
// turnSpeed by the real frame time, so the app's time scale never slows the visitor. TurnBy
// and TiltBy turn it by an angle at once (a mouse's look). The pose is kept as a heading and a
// tilt, so the phone never rolls; the tilt stays within maxTilt of the horizon.
//
// It only moves the camera: what the phone then sees is for the host to tell the tracking
// service, so that a script and a walk can say it the same way.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry_fwd.hpp"

namespace xr {

class WalkingCamera : public engine::Component {
 public:
  float walkSpeed = 1.4f;   // metres per second at full input
  float turnSpeed = 90.0f;  // degrees per second at full input
  float maxTilt = 80.0f;    // degrees above or below the horizon

  static void describe(engine::TypeBuilder<WalkingCamera>& t);

  // Held inputs from -1 to 1; a value outside is clamped, a non-finite one refused (logged).
  void Walk(float input);
  void Strafe(float input);
  void Turn(float input);
  // Turns at once by an angle in degrees: heading clockwise seen from above, tilt upward.
  void TurnBy(float degrees);
  void TiltBy(float degrees);

  float walk_input() const { return walk_; }
  float strafe_input() const { return strafe_; }
  float turn_input() const { return turn_; }
  /// Degrees clockwise from +z seen from above.
  float heading() const { return heading_; }
  /// Degrees above the horizon.
  float tilt() const { return tilt_; }

 protected:
  /// Takes the heading and tilt from the object's rotation as authored.
  void on_first_frame() override;
  /// Moves and turns by the held inputs.
  void on_update() override;

 private:
  bool take_input(float input, float& held, const char* name);
  void apply_rotation();

  float walk_ = 0.0f;
  float strafe_ = 0.0f;
  float turn_ = 0.0f;
  float heading_ = 0.0f;
  float tilt_ = 0.0f;
};

}  // namespace xr
