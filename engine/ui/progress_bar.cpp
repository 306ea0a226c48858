/*
 * Runtime and authored values both pass through set_value, which keeps value_ within 0..1.
 */
#include "engine/ui/progress_bar.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

void ProgressBar::describe(TypeBuilder<ProgressBar>& t) {
  t.setting("value", &ProgressBar::value_, Range::closed(0, 1))
      .op("SetValue", &ProgressBar::set_value);
}

bool ProgressBar::set_value(float value) {
  // Must precede the clamp: std::clamp would let NaN through.
  if (!is_finite(value)) {
    log().error(fmt::format("Refused the value {} for the progress bar on \"{}\"; it stays at {}.",
                            value, object().path(), value_));
    return false;
  }
  value_ = std::clamp(value, 0.0f, 1.0f);
  return true;
}

void ProgressBar::on_create() {
  // Starting from 0 gives a refused value a valid fallback: authored NaN leaves 0, authored 1.7
  // becomes 1.
  const float authored = value_;
  value_ = 0.0f;
  set_value(authored);
}

}  // namespace engine
