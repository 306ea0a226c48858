/*
 * Keeps the ownership tree of a scene and the derived active state of its nodes. An object is
 * owned through its parent's children, the scene's roots or the scene's templates, and set_parent
 * moves the owning pointer between those lists. Changing the own flag or the parent starts a
 * recursive refresh that gathers components not yet created, which the scene brings to life once
 * the walk is over. Destruction has two stages: marking makes the subtree dead at once, then the
 * object is queued with the scene.
 */
#include "engine/core/scene_object.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/world.hpp"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name, bool is_template)
    : scene_(&scene),
      pending_marks_(&scene.pending_marks_),
      is_template_(is_template),
      transform_(*this),
      name_(std::move(name)),
      handle_(HandleTable::shared().add(this)) {}

SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  components_.clear();
  HandleTable::shared().revoke(handle_);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::log_error(std::string text) const {
  scene_->world().log().error(std::move(text));
}

void SceneObject::set_active(bool active) {
  if (destroyed_ || active_self_ == active) return;
  active_self_ = active;
  if (scene_->is_live() && !is_template_) {
    scene_->world().notify([&](WorldObserver& o) { o.active_changed(*this, active); });
  }
  // Gathered during the walk and created after it, so creation hooks cannot change the lists being
  // iterated.
  std::vector<Component*> newly_alive;
  refresh_active_in_hierarchy(newly_alive);
  if (!newly_alive.empty()) scene_->bring_to_life(newly_alive);
}

// An unchanged result ends the walk, since nodes below depend on this one only through it. With B
// switched off under A and C under B, activating A updates A, stops at B and leaves C inactive.
void SceneObject::refresh_active_in_hierarchy(std::vector<Component*>& newly_alive) {
  const bool now = !destroyed_ && !is_template_ && active_self_ &&
                   (parent_ ? parent_->active_in_hierarchy_ : true);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // The new flag is already stored, so runs_this_frame() gives the new answer here.
  for (const auto& c : components_) scene_->runs_changed(*c);
  if (now && scene_->is_live()) {
    for (const auto& c : components_)
      if (!c->is_created() && !c->is_destroyed()) newly_alive.push_back(c.get());
  }
  for (const auto& child : children_) child->refresh_active_in_hierarchy(newly_alive);
}

bool SceneObject::is_ancestor_of(const SceneObject& other) const {
  for (const SceneObject* p = other.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::siblings() {
  if (parent_) return parent_->children_;
  return is_template_ ? scene_->templates_ : scene_->roots_;
}

// The list is chosen through parent_, so this must run before parent_ changes. The caller receives
// ownership: dropping the result frees the object.
std::unique_ptr<SceneObject> SceneObject::detach_from_parent() {
  auto& list = siblings();
  auto it =
      std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<SceneObject> owned = std::move(*it);
  list.erase(it);
  return owned;
}

bool SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
  if (destroyed_) return false;
  if (parent == parent_) return true;
  if (parent && (parent->destroyed_ || parent->scene_ != scene_ || parent == this ||
                 is_ancestor_of(*parent) || parent->is_template_ != is_template_)) {
    log_error(fmt::format("Cannot move scene object \"{}\" under \"{}\".", path(), parent->path()));
    return false;
  }
  // Read while the old parent still applies; afterwards the same local pose would give another
  // world pose.
  const Vec3 world_position = transform_.position();
  const Quat world_rotation = transform_.rotation();
  std::unique_ptr<SceneObject> owned = detach_from_parent();
  parent_ = parent;
  siblings().push_back(std::move(owned));
  transform_.new_place();
  if (keep_world_pose) transform_.set_pose(world_position, world_rotation);
  std::vector<Component*> newly_alive;
  refresh_active_in_hierarchy(newly_alive);
  if (!newly_alive.empty()) scene_->bring_to_life(newly_alive);
  return true;
}

SceneObject* SceneObject::find_child(std::string_view name) const {
  for (const auto& c : children_)
    if (!c->destroyed_ && c->name_ == name) return c.get();
  return nullptr;
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    // For "a/b" the first pass looks up "a" and leaves "b"; the second finds no slash, takes the
    // rest and ends. An empty path returns this object itself.
    at = at->find_child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

// On an inactive object the component stays uncreated until a refresh finds the object active and
// collects it.
Component& SceneObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.object_ = this;
  components_.push_back(std::move(component));
  if (destroyed_) {
    c.destroy();  // freed with this object
  } else if (active_in_hierarchy_ && scene_->is_live()) {
    scene_->bring_to_life({&c});
  }
  return c;
}

void SceneObject::mark_destroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  active_in_hierarchy_ = false;
  HandleTable::shared().revoke(handle_);
  for (const auto& c : components_) c->mark_destroyed();
  for (const auto& child : children_) child->mark_destroyed();
}

void SceneObject::destroy() {
  if (destroyed_) return;
  // Observers hear of it before marking, while the handle is not yet revoked and the active state
  // is unchanged.
  if (scene_->is_live() && !scene_->is_tearing_down() && !is_template_)
    scene_->world().notify([&](WorldObserver& o) { o.object_destroyed(*this); });
  mark_destroyed();
  scene_->queue_destroyed(*this);
}

}  // namespace engine
