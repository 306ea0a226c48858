// The peer engine's side of the peer benchmarks, behind an interface that builds as C++17 and as
// C++20: the peer's own headers build only as the former, so they stay inside peer_scene.cpp.
//
// A scene of empty scene nodes on a headless device (the null video driver), each with one
// animator, doing one kind of work:
//   drift      moves its node a little along x every frame, as bench::Drifter does in ours
//              (all nodes at the root);
//   turn       the peer's own rotation animator, turning its node about y by
//              shape::turn_degrees a frame;
//   keyframes  a keyframe animator as the peer's users write one: the keys of shape::keys,
//              found by time, the position blended linearly and the rotation by slerp, then
//              set on the node as its position and Euler angles.
#pragma once

#include <vector>

#include "bench/peer/scene_shape.hpp"

namespace bench::peer {

enum class Work { drift, turn, keyframes };

class PeerScene {
 public:
  /// `nodes` drifting nodes at the root.
  explicit PeerScene(int nodes);
  PeerScene(Work work, const std::vector<shape::Placement>& placements);
  ~PeerScene();
  PeerScene(const PeerScene&) = delete;
  PeerScene& operator=(const PeerScene&) = delete;

  /// False when the peer's device could not be made; the other calls then do nothing.
  bool ok() const;
  /// Every node's animators called, as the animation pass calls them, and nothing else.
  void animators();
  /// The peer's animation pass, a frame's time later: every node's animators, then its
  /// absolute transform (a matrix from its Euler angles, times its parent's).
  void animate();
  /// A headless frame of the peer without its draw pass: device tick, begin, the animation
  /// pass, end.
  void frame();
  /// Sum of the nodes' x positions, so that the work cannot be optimised away.
  float checksum() const;
  /// Every node's world position as of the last animation pass, x y z in creation order.
  std::vector<float> world_positions() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace bench::peer
