// The components the benchmarks run: three kinds of light per-frame work, each a small nudge of
// its object's transform or of its own state, so that the cost measured is mostly the frame
// loop's and not the work's.
//
// Each kind makes its update public, so that a bare loop can make the same virtual call on the
// very same objects, in the same order, without the world around it: that loop is the limit
// the frame loop is measured against.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene_object.hpp"

namespace bench {

class Ticking : public engine::Component {
 public:
  void on_update() override = 0;
};

/// Moves its object along x, a little each frame, and back to -1 past +1.
class Drifter final : public Ticking {
 public:
  float speed = 0.001f;
  engine::Ref<engine::SceneObject> target;  // only read by the loader case: a reference to resolve

  void on_update() override;
  static void describe(engine::TypeBuilder<Drifter>& t);
};

/// Turns its object about y by a small fixed angle each frame.
class Turner final : public Ticking {
 public:
  float degrees = 0.5f;
  engine::Vec3 axis{0.0f, 1.0f, 0.0f};

  void on_create() override;
  void on_update() override;
  static void describe(engine::TypeBuilder<Turner>& t);

 private:
  engine::Quat step_ = engine::identity_rotation();
};

/// Keeps a phase running with the clock's frame time, wrapping at one second.
class Pulser final : public Ticking {
 public:
  float rate = 1.0f;
  float phase = 0.0f;

  void on_update() override;
  static void describe(engine::TypeBuilder<Pulser>& t);
};

/// Does nothing in its update: with it, a frame measures the frame loop's own cost alone. Three
/// kinds, so that the calls go three ways as with the mix.
template <int Kind>
class Resting final : public Ticking {
 public:
  void on_update() override {}
};

/// Registers the three kinds (as "BenchDrifter", "BenchTurner", "BenchPulser"); safe to repeat.
void register_bench_types();

/// Adds the kind numbered `i % 3` to `object`: the same mix at every count.
Ticking& add_mixed(engine::SceneObject& object, std::size_t i);
/// Adds the resting kind numbered `i % 3`.
Ticking& add_resting(engine::SceneObject& object, std::size_t i);

}  // namespace bench
