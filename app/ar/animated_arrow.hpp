// An animated arrow of the AR overlay: swings its object back and forth along an authored
// direction on a sine wave, around the local position it had when first shown.
//
// From the first frame on `direction` holds the unit direction times `amplitude` and
// `duration` holds the rate in cycles per second. A direction shorter than 1e-5 and a duration
// of 0 (or anything that gives no finite rate) leave the arrow at rest. The phase is never
// reset: an arrow shown again resumes where it stopped.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry_fwd.hpp"

namespace Com::quarnik::UI {

class AnimatedArrow : public engine::Component {
 public:
  static constexpr float TAU = 6.2831855f;

  static void describe(engine::TypeBuilder<AnimatedArrow>& t);

 protected:
  engine::Vec2 direction{0.0f, 0.0f};
  float amplitude = 100.0f;
  float duration = 1.0f;
  engine::Vec3 defaultPosition{0.0f};
  float time = 0.0f;

  /// Runs once, when the arrow is first shown: takes the rest position, scales the
  /// direction by the amplitude and turns the duration into a rate.
  void on_first_frame() override;
  /// Every frame while shown: moves the phase on by frame time and sets the local position.
  void on_update() override;
};

}  // namespace Com::quarnik::UI
