#include "app/ar/animated_arrow.hpp"

#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace Com::quarnik::UI {

namespace {

constexpr float shortest_direction = 1e-5f;

}  // namespace

void AnimatedArrow::describe(engine::TypeBuilder<AnimatedArrow>& t) {
  t.setting("direction", &AnimatedArrow::direction)
      .setting("amplitude", &AnimatedArrow::amplitude)
      .setting("duration", &AnimatedArrow::duration)
      .field("defaultPosition", &AnimatedArrow::defaultPosition)
      .field("time", &AnimatedArrow::time);
}

void AnimatedArrow::on_first_frame() {
  defaultPosition = transform().local_position();

  const float length = glm::length(direction);
  engine::Vec2 d = length > shortest_direction ? direction / length : engine::Vec2(0.0f);
  d *= amplitude;
  // A non-finite amplitude would push NaN into the transform every frame: rest instead.
  direction = engine::is_finite(d) ? d : engine::Vec2(0.0f);

  // A zero duration has no finite rate; the arrow then stays at rest.
  const bool usable = std::isfinite(duration) && duration != 0.0f;
  const float rate = usable ? 1.0f / duration : 0.0f;
  duration = std::isfinite(rate) ? rate : 0.0f;
}

void AnimatedArrow::on_update() {
  time += static_cast<float>(clock().frame_time()) * duration;
  const float k = std::sin(TAU * time);
  transform().set_local_position({defaultPosition.x + direction.x * k,
                                  defaultPosition.y + direction.y * k, defaultPosition.z});
}

}  // namespace Com::quarnik::UI
