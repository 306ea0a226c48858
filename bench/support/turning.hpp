// Our side and the bare loop of the turning and keyframe cases, on the hierarchies of
// bench/peer/scene_shape.hpp:
//   turning    each object's local rotation turned about y by shape::turn_degrees every frame
//              (a Turner component each), then every world matrix brought up to date;
//   keyframes  each object an animation player looping a clip whose position and rotation
//              tracks move the object itself (shape::keys), then every world matrix.
// The bare loops do the same maths on plain arrays: no components, no scene, no checks.
#pragma once

#include <vector>

#include "bench/peer/scene_shape.hpp"
#include "bench/support/bench_world.hpp"
#include "engine/core/math.hpp"

namespace bench {

enum class Work { turning, keyframes };

/// Our scene of `placements`, each object doing `work`, past its first frame, at the frame step
/// of shape::frame_ms.
/// Returns the objects in creation order.
std::vector<engine::SceneObject*> build_work_scene(engine::Scene& scene, Work work,
                                                   const std::vector<shape::Placement>& placements);
/// Our frame of the case: the world's frame, then the world-pose pass.
inline void work_frame(BenchWorld& ours) {
  ours.world.step();
  ours.scene().update_world_poses();
}
/// Every object's world position, x y z, in the order given.
std::vector<float> world_positions(const std::vector<engine::SceneObject*>& objects);

/// The bare loop: one plain struct per object, parents first.
class BareWork {
 public:
  BareWork(Work work, const std::vector<shape::Placement>& placements);
  void frame();
  std::vector<float> world_positions() const;

 private:
  struct Node {
    glm::mat4 world{1.0f};
    engine::Quat rotation = engine::identity_rotation();
    engine::Vec3 position{0.0f};
    int parent = -1;
  };
  struct BareKey {
    float seconds;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Quat to{};  // the next key's rotation, the shorter way round
    float angle = 0.0f;
    float sin_angle = 1.0f;
  };
  Work work_;
  std::vector<Node> nodes_;
  std::vector<BareKey> keys_;
  engine::Quat step_;
  double seconds_ = 0.0;
};

/// True when two lists of positions agree within a small tolerance.
bool same_positions(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace bench
