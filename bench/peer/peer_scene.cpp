/*
 * Builds an Irrlicht scene of empty nodes on a null-driver device, one animator per node, and
 * steps it by hand for the benchmarks. The constructor makes the device, copies the shared keys,
 * then creates nodes in placement order. After that, animators() and animate() push a private
 * millisecond clock forward and pass it to the animators, while frame() uses the device's own
 * timer. Nodes belong to the scene graph; the lists kept here only point at them.
 */
#include "bench/peer/peer_scene.hpp"

#include <irrlicht.h>

#include <cmath>
#include <vector>

namespace bench::peer {

namespace {

using irr::core::quaternion;
using irr::core::vector3df;
using irr::scene::ISceneNode;

// The same nudge as bench::Drifter: along x, back to -1 past +1.
class Nudge final : public irr::scene::ISceneNodeAnimator {
 public:
  void animateNode(ISceneNode* node, irr::u32) override {
    vector3df p = node->getPosition();
    p.X += 0.001f;
    // Subtracting 2 rather than assigning -1 keeps the overshoot: 1.0005 becomes -0.9995.
    if (p.X > 1.0f) p.X -= 2.0f;
    node->setPosition(p);
  }
  ISceneNodeAnimator* createClone(ISceneNode*, irr::scene::ISceneManager*) override {
    return new Nudge;
  }
};

struct PeerKey {
  float seconds;
  vector3df position;
  quaternion rotation;
};

// A keyframe animator the way the peer's users write one: the key pair around the time, the
// position lerped and the rotation slerped, handed to the node as position and Euler degrees.
class Keyframes final : public irr::scene::ISceneNodeAnimator {
 public:
  Keyframes(const std::vector<PeerKey>& keys, float loop_seconds, irr::u32 start_ms)
      : keys_(keys), loop_seconds_(loop_seconds), start_ms_(start_ms) {}

  // Needs at least two keys in ascending time, since it always reads keys i and i + 1. With the
  // five shared keys, t = 1.6 stops at i = 3 (1.5 s to 2.0 s), giving w = 0.2.
  void animateNode(ISceneNode* node, irr::u32 time_ms) override {
    const float t = std::fmod(static_cast<float>(time_ms - start_ms_) * 0.001f, loop_seconds_);
    std::size_t i = 0;
    while (i + 2 < keys_.size() && keys_[i + 1].seconds <= t) ++i;
    const PeerKey& a = keys_[i];
    const PeerKey& b = keys_[i + 1];
    const float w = (t - a.seconds) / (b.seconds - a.seconds);
    // getInterpolated weights the node's own vector by its argument, the reverse of slerp below,
    // hence 1 - w.
    node->setPosition(a.position.getInterpolated(b.position, 1.0f - w));
    quaternion q;
    q.slerp(a.rotation, b.rotation, w);
    vector3df euler;
    q.toEuler(euler);
    // toEuler yields radians, whereas scene nodes take degrees.
    node->setRotation(euler * irr::core::RADTODEG);
  }
  ISceneNodeAnimator* createClone(ISceneNode*, irr::scene::ISceneManager*) override {
    return new Keyframes(keys_, loop_seconds_, start_ms_);
  }

 private:
  // A reference shared by all the animators, so the vector must outlive them.
  const std::vector<PeerKey>& keys_;
  float loop_seconds_;
  irr::u32 start_ms_;
};

}  // namespace

struct PeerScene::Impl {
  irr::IrrlichtDevice* device = nullptr;
  // In creation order, which is what Placement::parent indexes.
  std::vector<ISceneNode*> nodes;
  std::vector<PeerKey> keys;
  irr::u32 time_ms = 0;
};

// Delegates with no placements, so the device exists but the node list is empty, then adds n nodes
// at one common start position.
PeerScene::PeerScene(int nodes) : PeerScene(Work::drift, std::vector<shape::Placement>()) {
  if (!impl_->device) return;
  irr::scene::ISceneManager* scene = impl_->device->getSceneManager();
  for (int i = 0; i < nodes; ++i) {
    ISceneNode* node = scene->addEmptySceneNode();
    node->setPosition(vector3df(0.0f, 1.5f, -2.0f));
    auto* nudge = new Nudge;
    node->addAnimator(nudge);
    // addAnimator takes its own reference; this releases the one from new, leaving the node as
    // owner.
    nudge->drop();
    impl_->nodes.push_back(node);
  }
}

PeerScene::PeerScene(Work work, const std::vector<shape::Placement>& placements) : impl_(new Impl) {
  irr::SIrrlichtCreationParameters params;
  params.DriverType = irr::video::EDT_NULL;
  params.LoggingLevel = irr::ELL_NONE;
  impl_->device = irr::createDeviceEx(params);
  if (!impl_->device) return;
  // The device's timer stands still unless the device ticks, so animators started now count
  // from this time.
  impl_->time_ms = impl_->device->getTimer()->getTime();
  // Filled before any Keyframes animator is made, as those refer to this vector.
  for (const shape::Key& k : shape::keys) {
    impl_->keys.push_back({k.seconds, vector3df(k.x, k.y, k.z),
                           quaternion(vector3df(0.0f, k.y_degrees * irr::core::DEGTORAD, 0.0f))});
  }
  irr::scene::ISceneManager* scene = impl_->device->getSceneManager();
  for (const shape::Placement& p : placements) {
    // A parent must precede its children in the list; a null parent puts the node at the scene's
    // root.
    ISceneNode* parent = p.parent < 0 ? nullptr : impl_->nodes[static_cast<std::size_t>(p.parent)];
    ISceneNode* node = scene->addEmptySceneNode(parent);
    node->setPosition(vector3df(p.x, p.y, p.z));
    irr::scene::ISceneNodeAnimator* animator = nullptr;
    switch (work) {
      case Work::drift:
        animator = new Nudge;
        break;
      // 0.5 degrees per 16 ms frame comes to 0.3125 per 10 ms.
      case Work::turn:
        // Degrees per 10 ms, as the peer's rotation animator counts them.
        animator = scene->createRotationAnimator(
            vector3df(0.0f, shape::turn_degrees * 10.0f / shape::frame_ms, 0.0f));
        break;
      case Work::keyframes:
        animator = new Keyframes(impl_->keys, shape::key_loop_seconds, impl_->time_ms);
        break;
    }
    node->addAnimator(animator);
    animator->drop();
    impl_->nodes.push_back(node);
  }
}

PeerScene::~PeerScene() {
  // The device goes first, taking the scene and its animators with it, while the keys they refer
  // to still exist.
  if (impl_->device) impl_->device->drop();
  delete impl_;
}

bool PeerScene::ok() const {
  return impl_->device != nullptr;
}

void PeerScene::animators() {
  if (!impl_->device) return;
  impl_->time_ms += shape::frame_ms;
  // The pass's own walk of the root's children and of each node's animators, without the
  // absolute transforms.
  ISceneNode* root = impl_->device->getSceneManager()->getRootSceneNode();
  // Goes one level deep, which covers the drift scene, where every node hangs off the root.
  for (ISceneNode* node : root->getChildren()) {
    for (irr::scene::ISceneNodeAnimator* animator : node->getAnimators())
      animator->animateNode(node, impl_->time_ms);
  }
}

void PeerScene::animate() {
  if (!impl_->device) return;
  impl_->time_ms += shape::frame_ms;
  impl_->device->getSceneManager()->getRootSceneNode()->OnAnimate(impl_->time_ms);
}

// Leaves time_ms untouched and animates at the timer's time, which run() has just ticked. Nudge
// ignores the time, so drifting advances one step per call either way.
void PeerScene::frame() {
  if (!impl_->device) return;
  impl_->device->run();
  irr::video::IVideoDriver* driver = impl_->device->getVideoDriver();
  driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
  // What drawAll() does before it draws: the animation pass, at the device's time.
  impl_->device->getSceneManager()->getRootSceneNode()->OnAnimate(
      impl_->device->getTimer()->getTime());
  driver->endScene();
}

float PeerScene::checksum() const {
  float sum = 0.0f;
  for (const ISceneNode* node : impl_->nodes) sum += node->getPosition().X;
  return sum;
}

std::vector<float> PeerScene::world_positions() const {
  std::vector<float> out;
  out.reserve(impl_->nodes.size() * 3);
  for (const ISceneNode* node : impl_->nodes) {
    // The absolute position is the one cached by the last OnAnimate, so setting a node's position
    // does not show here until another pass.
    const vector3df p = node->getAbsolutePosition();
    out.insert(out.end(), {p.X, p.Y, p.Z});
  }
  return out;
}

}  // namespace bench::peer
