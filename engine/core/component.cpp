#include "engine/core/component.hpp"

#include <coroutine>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::Component() : handle_(HandleTable::shared().add(this)) {}

Component::~Component() {
  freeing_ = true;
  // Usually done already; a component freed without being destroyed (a scene refused while
  // staging) gets it here, so that no reference or sequence outlives it.
  mark_destroyed();
  if (const auto frames = std::move(sequences_))
    for (const OwnedSequence& s : *frames) s.frame.destroy();
}

Scene& Component::scene() const {
  return object_->scene();
}
World& Component::world() const {
  return object_->scene().world();
}
Log& Component::log() const {
  return world().log();
}
const Clock& Component::clock() const {
  return world().clock();
}
Random& Component::random() const {
  return world().random();
}

void Component::on_update() {
  // Out of the walk for good: the scene keeps it as an idle entry until it drops those.
  no_update_ = true;
  if (object_) object_->scene().runs_changed(*this);
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) object_->scene().runs_changed(*this);
}

bool Component::mark_destroyed() {
  if (destroyed_) return false;
  destroyed_ = true;
  // While freeing, its scene's lists are being dropped or no longer name it.
  if (object_ && !freeing_) object_->scene().runs_changed(*this);
  HandleTable& table = HandleTable::shared();
  table.revoke(handle_);
  if (sequences_) {
    for (const OwnedSequence& s : *sequences_) {
      table.revoke(s.handle);
      Sequence::cancel(s.frame);
    }
  }
  return true;
}

void Component::destroy() {
  // A destroyed object frees its components with it; a lone component is freed on its own.
  if (mark_destroyed() && object_ && !object_->is_destroyed())
    object_->scene().queue_destroyed(*this);
}

void Component::join_advance_phase() {
  object_->scene().join_advance_phase(*this);
}

std::string Component::type_name() const {
  const TypeInfo* info = Registry::shared().find(*this);
  return info ? info->name : std::string("component");
}

}  // namespace engine
