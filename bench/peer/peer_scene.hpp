// The peer engine's side of the peer benchmark, behind an interface that builds as C++17 and as
// C++20: the peer's own headers build only as the former, so they stay inside peer_scene.cpp.
//
// The scene: `nodes` empty scene nodes under the root of a headless device (the null video
// driver), each with one animator that moves its node a little along x every frame, as
// bench::Drifter does to its object in ours.
#pragma once

namespace bench::peer {

class PeerScene {
 public:
  explicit PeerScene(int nodes);
  ~PeerScene();
  PeerScene(const PeerScene&) = delete;
  PeerScene& operator=(const PeerScene&) = delete;

  /// False when the peer's device could not be made; the other calls then do nothing.
  bool ok() const;
  /// Every node's animators called, as the animation pass calls them, and nothing else.
  void animators();
  /// The peer's animation pass: every node's animators, then its absolute transform (a
  /// matrix from its Euler angles, times its parent's).
  void animate();
  /// A whole headless frame of the peer: device tick, begin, animate and draw all, end.
  void frame();
  /// Sum of the nodes' x positions, so that the work cannot be optimised away.
  float checksum() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace bench::peer
