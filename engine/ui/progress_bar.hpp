// Progress bars: UI controls that show a value from 0 to 1.
//
// Guarantees: the value is always within 0..1. A value outside is clamped; a non-finite one
// (NaN or infinite) is refused with a logged error and the bar keeps its value.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry_fwd.hpp"

namespace engine {

class ProgressBar : public Component {
 public:
  static void describe(TypeBuilder<ProgressBar>& t);

  float value() const { return value_; }
  /// Clamps to 0..1; refuses (logged) a non-finite value. Returns false when refused.
  bool set_value(float value);

 protected:
  /// An authored value came in without set_value's checks: clamp or refuse it the same way.
  void on_create() override;

 private:
  float value_ = 0.0f;
};

}  // namespace engine
