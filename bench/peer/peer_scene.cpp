/*
 * Builds a flat Irrlicht scene and offers three ways to advance it by one frame. The constructor
 * makes the device first and hangs the nodes under its root; if that fails, the node list stays
 * empty and checksum() gives 0. animators() and animate() share a clock stepped by hand, while
 * frame() goes by the device's own timer.
 */
#include "bench/peer/peer_scene.hpp"

#include <irrlicht.h>

#include <vector>

namespace bench::peer {

namespace {

using irr::core::vector3df;
using irr::scene::ISceneNode;

// The same nudge as bench::Drifter: along x, back to -1 past +1.
class Nudge final : public irr::scene::ISceneNodeAnimator {
 public:
  void animateNode(ISceneNode* node, irr::u32) override {
    vector3df p = node->getPosition();
    p.X += 0.001f;
    // Subtracting 2 rather than setting -1 keeps the overshoot: 1.0005 becomes -0.9995.
    if (p.X > 1.0f) p.X -= 2.0f;
    node->setPosition(p);
  }
  ISceneNodeAnimator* createClone(ISceneNode*, irr::scene::ISceneManager*) override {
    return new Nudge;
  }
};

}  // namespace

struct PeerScene::Impl {
  irr::IrrlichtDevice* device = nullptr;
  std::vector<ISceneNode*> nodes;
  irr::u32 time_ms = 0;
};

PeerScene::PeerScene(int nodes) : impl_(new Impl) {
  irr::SIrrlichtCreationParameters params;
  params.DriverType = irr::video::EDT_NULL;
  params.LoggingLevel = irr::ELL_NONE;
  impl_->device = irr::createDeviceEx(params);
  if (!impl_->device) return;
  irr::scene::ISceneManager* scene = impl_->device->getSceneManager();
  for (int i = 0; i < nodes; ++i) {
    ISceneNode* node = scene->addEmptySceneNode();
    node->setPosition(vector3df(0.0f, 1.5f, -2.0f));
    auto* nudge = new Nudge;
    node->addAnimator(nudge);
    // The node holds its own reference, so this gives up the one from new; without it the animator
    // would leak.
    nudge->drop();
    impl_->nodes.push_back(node);
  }
}

PeerScene::~PeerScene() {
  // Dropping the device frees the scene and its nodes, so the pointers in the list are not deleted
  // here.
  if (impl_->device) impl_->device->drop();
  delete impl_;
}

bool PeerScene::ok() const {
  return impl_->device != nullptr;
}

void PeerScene::animators() {
  if (!impl_->device) return;
  impl_->time_ms += 16;
  // The pass's own walk of the root's children and of each node's animators, without the
  // absolute transforms.
  ISceneNode* root = impl_->device->getSceneManager()->getRootSceneNode();
  for (ISceneNode* node : root->getChildren()) {
    for (irr::scene::ISceneNodeAnimator* animator : node->getAnimators())
      animator->animateNode(node, impl_->time_ms);
  }
}

void PeerScene::animate() {
  if (!impl_->device) return;
  impl_->time_ms += 16;
  impl_->device->getSceneManager()->getRootSceneNode()->OnAnimate(impl_->time_ms);
}

void PeerScene::frame() {
  if (!impl_->device) return;
  // Advances the device's timer, which drawAll() reads to animate the nodes before drawing.
  impl_->device->run();
  irr::video::IVideoDriver* driver = impl_->device->getVideoDriver();
  driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
  impl_->device->getSceneManager()->drawAll();
  driver->endScene();
}

float PeerScene::checksum() const {
  float sum = 0.0f;
  for (const ISceneNode* node : impl_->nodes) sum += node->getPosition().X;
  return sum;
}

}  // namespace bench::peer
