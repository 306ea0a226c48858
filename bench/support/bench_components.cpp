/*
 * Gives the benchmarks small per-frame updates that change a transform or a phase, and registers
 * their types by name with the shared registry. The two add functions pick a component type from
 * the index alone, so equal indices give equal mixes.
 */
#include "bench/support/bench_components.hpp"

#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/transform.hpp"

namespace bench {

void Drifter::on_update() {
  engine::Transform& t = transform();
  engine::Vec3 p = t.local_position();
  p.x += speed;
  // Subtracting the span keeps the overshoot: 1.0005 becomes -0.9995. One subtraction is enough
  // while speed is at most 2.
  if (p.x > 1.0f) p.x -= 2.0f;
  t.set_local_position(p);
}

void Drifter::describe(engine::TypeBuilder<Drifter>& t) {
  t.setting("speed", &Drifter::speed).setting("target", &Drifter::target);
}

void Turner::on_create() {
  // Computed once, so later changes to degrees or axis have no effect. The axis must not be zero,
  // as normalizing divides by its length.
  step_ = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

void Turner::on_update() {
  engine::Transform& t = transform();
  t.set_local_rotation(t.local_rotation() * step_);
}

void Turner::describe(engine::TypeBuilder<Turner>& t) {
  t.setting("degrees", &Turner::degrees).setting("axis", &Turner::axis);
}

void Pulser::on_update() {
  phase += rate * static_cast<float>(clock().frame_time());
  // Wraps once per frame, so a step must stay below 1.
  if (phase >= 1.0f) phase -= 1.0f;
}

void Pulser::describe(engine::TypeBuilder<Pulser>& t) {
  t.setting("rate", &Pulser::rate).setting("phase", &Pulser::phase);
}

void register_bench_types() {
  engine::Registry& r = engine::Registry::shared();
  r.add<Drifter>("BenchDrifter");
  r.add<Turner>("BenchTurner");
  r.add<Pulser>("BenchPulser");
}

Ticking& add_mixed(engine::SceneObject& object, std::size_t i) {
  switch (i % 3) {
    case 0:
      return object.add<Drifter>();
    case 1:
      return object.add<Turner>();
    default:
      return object.add<Pulser>();
  }
}

Ticking& add_resting(engine::SceneObject& object, std::size_t i) {
  switch (i % 3) {
    case 0:
      return object.add<Resting<0>>();
    case 1:
      return object.add<Resting<1>>();
    default:
      return object.add<Resting<2>>();
  }
}

}  // namespace bench
