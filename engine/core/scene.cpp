#include "engine/core/scene.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/world.hpp"

namespace engine {

Scene::Scene(World& world, std::string name, int build_index)
    : world_(&world), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() {
  roots_.clear();
  templates_.clear();
}

SceneObject& Scene::create_object(std::string name, SceneObject* parent) {
  const bool under_template = parent && parent->is_template();
  auto owned = std::make_unique<SceneObject>(*this, std::move(name), under_template);
  SceneObject& o = *owned;
  if (parent && parent->scene_ == this && !parent->is_destroyed()) {
    o.parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    roots_.push_back(std::move(owned));
  }
  std::vector<Component*> none;
  o.refresh_active_in_hierarchy(none);
  return o;
}

SceneObject& Scene::create_template(std::string name) {
  templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name), true));
  return *templates_.back();
}

// Copies the object tree of `source` as a detached tree, recording every pair in `map`.
std::unique_ptr<SceneObject> Scene::copy_tree(const SceneObject& source, CloneMap& map,
                                              ComponentPairs& pairs) {
  auto copy = std::make_unique<SceneObject>(*this, source.name(), false);
  map.add(source, *copy);
  copy->active_self_ = source.active_self();
  Transform& t = copy->transform();
  t.set_local_position(source.transform().local_position());
  t.set_local_rotation(source.transform().local_rotation());
  t.set_local_scale(source.transform().local_scale());
  for (std::size_t i = 0; i < source.component_count(); ++i) {
    const Component& c = source.component(i);
    if (c.is_destroyed()) continue;
    const TypeInfo* info = Registry::shared().find(c);
    if (!info) {
      world_->log().error(fmt::format(
          "Cannot copy a component of an unregistered type on \"{}\"; the clone goes without it.",
          source.path()));
      continue;
    }
    Component& made = copy->attach(info->create());
    made.set_enabled(c.enabled());
    map.add(c, made);
    pairs.emplace_back(&c, &made);
  }
  for (std::size_t i = 0; i < source.child_count(); ++i) {
    const SceneObject& child = source.child(i);
    if (child.is_destroyed()) continue;
    auto child_copy = copy_tree(child, map, pairs);
    child_copy->parent_ = copy.get();
    copy->children_.push_back(std::move(child_copy));
  }
  return copy;
}

SceneObject* Scene::clone(const SceneObject& source, Vec3 position, Quat rotation,
                          SceneObject* parent) {
  if (source.is_destroyed()) {
    world_->log().error("Cannot clone a scene object that has been destroyed.");
    return nullptr;
  }
  if (parent && (parent->is_destroyed() || parent->is_template() || parent->scene_ != this)) {
    world_->log().error(
        fmt::format("Cannot clone \"{}\" under \"{}\".", source.path(), parent->path()));
    return nullptr;
  }
  CloneMap map;
  ComponentPairs pairs;
  std::unique_ptr<SceneObject> copy = copy_tree(source, map, pairs);
  for (auto [from, to] : pairs) {
    const TypeInfo* info = Registry::shared().find(*from);
    for (const SettingInfo& s : info->settings)
      if (s.authored && s.copy) s.copy(*from, *to, map);
  }
  SceneObject& o = *copy;
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(copy));
  o.transform().set_pose(position, rotation);
  std::vector<Component*> newly_alive;
  o.refresh_active_in_hierarchy(newly_alive);
  if (live_) world_->notify([&](WorldObserver& w) { w.object_cloned(o); });
  if (!newly_alive.empty()) bring_to_life(newly_alive);
  return &o;
}

SceneObject* Scene::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->is_destroyed() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    return r->find(path.substr(slash + 1));
  }
  return nullptr;
}

SceneObject* Scene::find_template(std::string_view name) const {
  for (const auto& t : templates_)
    if (!t->is_destroyed() && t->name() == name) return t.get();
  return nullptr;
}

void Scene::go_live() {
  live_ = true;
  // Scene order: roots in order, each subtree depth first; components in attach order.
  std::vector<Component*> order;
  std::vector<SceneObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->active_in_hierarchy()) {
      for (const auto& c : o->components_) order.push_back(c.get());
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  bring_to_life(order);
}

void Scene::bring_to_life(const std::vector<Component*>& components) {
  // Hooks may destroy, activate or deactivate anything: each entry is checked when reached.
  for (Component* c : components) {
    if (c->destroyed_ || c->created_ || !c->object_->active_in_hierarchy()) continue;
    c->created_ = true;
    updatable_.push_back(c);
    awaiting_first_.push_back(c);
    run_set_changed(true);
    c->on_create();
  }
}

void Scene::run_first_frame_hooks() {
  // The components still waiting were not ready at the last look, and none became so since.
  if (!first_frame_check_) return;
  first_frame_check_ = false;
  std::vector<Component*> batch;
  batch.swap(awaiting_first_);
  std::vector<Component*> kept;
  for (Component* c : batch) {
    if (c->destroyed_) continue;
    if (c->runs_this_frame()) {
      c->started_ = true;
      c->on_first_frame();
    } else {
      kept.push_back(c);
    }
  }
  // Components created by these hooks wait for the next frame, after the ones kept.
  kept.insert(kept.end(), awaiting_first_.begin(), awaiting_first_.end());
  awaiting_first_ = std::move(kept);
}

void Scene::run_set_changed(bool may_run) {
  running_stale_ = true;
  if (may_run) {
    first_frame_check_ = true;
    if (updating_) widen_walk_ = true;
  }
}

void Scene::rebuild_running() {
  running_stale_ = false;
  running_.clear();
  for (std::size_t i = 0; i < updatable_.size(); ++i) {
    Component* c = updatable_[i];
    if (!c->no_update_ && c->runs_this_frame()) running_.push_back(Running{c, i});
  }
}

bool Scene::idle() const {
  if (first_frame_check_ || running_stale_ || !destroyed_objects_.empty() ||
      !destroyed_components_.empty())
    return false;
  for (const Running& r : running_)
    if (!r.component->no_update_) return false;
  for (const Component* c : players_)
    if (!c->destroyed_ && c->enabled_ && c->object_->active_in_hierarchy()) return false;
  return true;
}

void Scene::run_updates() {
  if (running_stale_) rebuild_running();
  // Hooks may disable, deactivate or destroy anything (checked at each entry), and append to
  // updatable_ (new components are not started, so they wait); positions stay valid until the
  // end of the frame.
  updating_ = true;
  widen_walk_ = false;
  for (std::size_t k = 0; k < running_.size(); ++k) {
    Component* c = running_[k].component;
    if (c->can_update()) c->on_update();
    if (widen_walk_) {
      for (std::size_t j = running_[k].position + 1; j < updatable_.size(); ++j) {
        Component* later = updatable_[j];
        if (later->can_update()) later->on_update();
      }
      break;
    }
  }
  updating_ = false;
}

void Scene::join_advance_phase(Component& component) {
  players_.push_back(&component);
}

void Scene::advance_players(const Clock& clock) {
  for (std::size_t i = 0; i < players_.size(); ++i) {
    Component* c = players_[i];
    if (c->runs_this_frame()) c->on_advance(clock);
  }
}

void Scene::queue_destroyed(SceneObject& object) {
  destroyed_objects_.push_back(&object);
}
void Scene::queue_destroyed(Component& component) {
  destroyed_components_.push_back(&component);
}

void Scene::free_destroyed() {
  if (destroyed_objects_.empty() && destroyed_components_.empty()) return;

  // Destruction hooks first; they may destroy more, which joins the same pass.
  auto run_hooks = [](auto& self, SceneObject& o) -> void {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (!c.destroy_hook_done_) {
        c.destroy_hook_done_ = true;
        if (c.created_) c.on_destroy();
      }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
  };
  std::size_t oi = 0;
  std::size_t ci = 0;
  while (oi < destroyed_objects_.size() || ci < destroyed_components_.size()) {
    while (ci < destroyed_components_.size()) {
      Component& c = *destroyed_components_[ci++];
      if (!c.destroy_hook_done_) {
        c.destroy_hook_done_ = true;
        if (c.created_) c.on_destroy();
      }
    }
    while (oi < destroyed_objects_.size()) run_hooks(run_hooks, *destroyed_objects_[oi++]);
  }

  compact_lists();

  // Decide what to free before freeing anything: a destroyed object under a destroyed
  // ancestor goes with that ancestor.
  std::vector<SceneObject*> tops;
  for (SceneObject* o : destroyed_objects_) {
    bool under_destroyed = false;
    for (SceneObject* p = o->parent_; p; p = p->parent_) under_destroyed |= p->destroyed_;
    if (!under_destroyed) tops.push_back(o);
  }
  for (Component* c : destroyed_components_) {
    SceneObject* o = c->object_;
    bool gone_with_object = o->destroyed_;
    for (SceneObject* p = o->parent_; p && !gone_with_object; p = p->parent_)
      gone_with_object = p->destroyed_;
    if (gone_with_object) continue;
    std::erase_if(o->components_, [c](const auto& p) { return p.get() == c; });
  }
  destroyed_components_.clear();
  // Take the tops out of their sibling lists in one pass per list, so that freeing many
  // siblings at once (a whole scene) costs no more than the lists' length; they are freed in
  // the order they were destroyed.
  std::vector<std::pair<const SceneObject*, std::size_t>> position;
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
  for (std::size_t i = 0; i < tops.size(); ++i) {
    position.emplace_back(tops[i], i);
    lists.push_back(&tops[i]->siblings());
  }
  std::sort(position.begin(), position.end());
  std::sort(lists.begin(), lists.end());
  lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
  std::vector<std::unique_ptr<SceneObject>> freed(tops.size());
  for (auto* list : lists) {
    auto kept = list->begin();
    for (auto it = list->begin(); it != list->end(); ++it) {
      const auto found = std::lower_bound(position.begin(), position.end(),
                                          std::pair<const SceneObject*, std::size_t>(it->get(), 0));
      if (found != position.end() && found->first == it->get()) {
        freed[found->second] = std::move(*it);
      } else {
        if (kept != it) *kept = std::move(*it);
        ++kept;
      }
    }
    list->erase(kept, list->end());
  }
  destroyed_objects_.clear();
  for (auto& o : freed) o.reset();
}

void Scene::compact_lists() {
  auto gone = [](Component* c) { return c->destroyed_; };
  std::erase_if(updatable_, gone);
  running_stale_ = true;
  std::erase_if(awaiting_first_, gone);
  std::erase_if(players_, gone);
}

void Scene::teardown() {
  if (tearing_down_) return;
  tearing_down_ = true;
  for (const auto& r : roots_) {
    if (!r->is_destroyed()) r->destroy();
  }
  for (const auto& t : templates_) {
    if (!t->is_destroyed()) t->destroy();
  }
  free_destroyed();
  // Hooks of the teardown may have made new objects; they go without hooks.
  roots_.clear();
  templates_.clear();
  updatable_.clear();
  awaiting_first_.clear();
  players_.clear();
  running_.clear();
  running_stale_ = true;
  live_ = false;
}

}  // namespace engine
