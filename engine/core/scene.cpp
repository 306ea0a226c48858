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
  o.transform_.new_place();
  std::vector<Component*> none;
  o.refresh_active_in_hierarchy(none);
  return o;
}

SceneObject& Scene::create_template(std::string name) {
  templates_.push_back(std::make_unique<SceneObject>(*this, std::move(name), true));
  templates_.back()->transform_.new_place();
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
  o.transform_.new_place();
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
    c->order_ = ++created_count_;
    awaiting_first_.push_back(c);
    first_frame_check_ = true;
    runs_changed(*c);
    c->on_create();
  }
}

void Scene::run_ready_first_frame_hooks() {
  first_frame_check_ = false;
  std::vector<Component*> batch;
  batch.swap(awaiting_first_);
  std::vector<Component*> kept;
  for (Component* c : batch) {
    if (c->destroyed_) continue;
    if (c->runs_this_frame()) {
      c->started_ = true;
      runs_changed(*c);
      c->on_first_frame();
    } else {
      kept.push_back(c);
    }
  }
  // Components created by these hooks wait for the next frame, after the ones kept.
  kept.insert(kept.end(), awaiting_first_.begin(), awaiting_first_.end());
  awaiting_first_ = std::move(kept);
}

void Scene::runs_changed(Component& c) {
  // The cached flags follow the one predicate, so that the walks read it for free.
  const bool advances = c.runs_this_frame();
  const bool runs = c.can_update();
  c.advances_ = advances && c.created_;
  // Something waiting for its first frame may be ready now.
  if (advances && !c.started_) first_frame_check_ = true;
  if (runs == c.runs_) return;
  c.runs_ = runs;
  if (c.joining_) return;  // sorted out when it joins
  if (!c.listed_) {
    // Not listed means not running until now: it can only be starting.
    c.listed_ = true;
    c.joining_ = true;
    joining_.push_back(&c);
    if (updating_) joined_in_walk_ = true;
    return;
  }
  if (runs) {
    calls_[c.slot_] = &c;
    --idle_entries_;
  } else {
    calls_[c.slot_] = &stand_in_;
    ++idle_entries_;
  }
}

void Scene::renumber_from(std::size_t from) {
  calls_.resize(running_.size());
  for (std::size_t i = from; i < running_.size(); ++i) {
    Component* c = running_[i];
    c->slot_ = static_cast<std::uint32_t>(i);
    calls_[i] = c->runs_ ? c : &stand_in_;
  }
}

void Scene::merge_joining() {
  std::erase_if(joining_, [](Component* c) {
    c->joining_ = false;
    if (c->runs_) return false;
    c->listed_ = false;
    return true;
  });
  if (joining_.empty()) return;
  auto by_order = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  if (!std::is_sorted(joining_.begin(), joining_.end(), by_order))
    std::sort(joining_.begin(), joining_.end(), by_order);
  // Mostly new components, which come after every listed one.
  const std::size_t old_size = running_.size();
  std::size_t from = old_size;
  const std::uint64_t first_joining = joining_.front()->order_;
  running_.insert(running_.end(), joining_.begin(), joining_.end());
  joining_.clear();
  if (old_size > 0 && first_joining < running_[old_size - 1]->order_) {
    const auto old_end = running_.begin() + static_cast<std::ptrdiff_t>(old_size);
    from = static_cast<std::size_t>(
        std::lower_bound(running_.begin(), old_end, first_joining,
                         [](const Component* e, std::uint64_t o) { return e->order_ < o; }) -
        running_.begin());
    std::inplace_merge(running_.begin() + static_cast<std::ptrdiff_t>(from), old_end,
                       running_.end(), by_order);
  }
  renumber_from(from);
}

void Scene::drop_idle_entries() {
  std::erase_if(running_, [](Component* c) {
    if (c->runs_) return false;
    c->listed_ = false;
    return true;
  });
  idle_entries_ = 0;
  renumber_from(0);
}

void Scene::settle_running() {
  if (!joining_.empty()) merge_joining();
  // An idle entry costs the walk a call of the stand-in; taking them out costs a pass.
  if (idle_entries_ > 32 && idle_entries_ > running_.size() / 8) drop_idle_entries();
}

void Scene::run_updates() {
  settle_running();
  // Hooks may disable, deactivate or destroy anything (the stand-in takes the place of each at
  // once) and bring components to run; those that come later in creation order than the one
  // being updated still run in this walk, in their place.
  updating_ = true;
  joined_in_walk_ = false;
  // Only a join during the walk changes the list's length; until then its storage stays put.
  Component* const* calls = calls_.data();
  std::size_t count = calls_.size();
  for (std::size_t k = 0; k < count; ++k) {
    calls[k]->on_update();
    if (joined_in_walk_) [[unlikely]] {
      joined_in_walk_ = false;
      const std::uint64_t at = running_[k]->order_;
      merge_joining();
      calls = calls_.data();
      count = calls_.size();
      k = static_cast<std::size_t>(
          std::lower_bound(running_.begin(), running_.end(), at,
                           [](const Component* e, std::uint64_t o) { return e->order_ < o; }) -
          running_.begin());
    }
  }
  updating_ = false;
}

void Scene::join_advance_phase(Component& component) {
  players_.push_back(&component);
}

bool Scene::idle() const {
  if (first_frame_check_ || !joining_.empty() || !destroyed_objects_.empty() ||
      !destroyed_components_.empty())
    return false;
  for (const Component* c : running_)
    if (c->runs_ && !c->no_update_) return false;
  for (const Component* c : players_)
    if (c->advances_) return false;
  return true;
}

void Scene::advance_listed_players(const Clock& clock) {
  for (std::size_t i = 0; i < players_.size(); ++i) {
    Component* c = players_[i];
    if (c->advances_) c->on_advance(clock);  // runs_this_frame(), as kept by runs_changed
  }
}

void Scene::queue_destroyed(SceneObject& object) {
  destroyed_objects_.push_back(&object);
}
void Scene::queue_destroyed(Component& component) {
  destroyed_components_.push_back(&component);
}

void Scene::free_queued() {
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
  // Nothing may point into what is about to be freed.
  std::erase_if(moved_, [](const Transform* t) { return t->object().is_destroyed(); });
  std::erase_if(pending_marks_, [](const Transform* t) { return t->object().is_destroyed(); });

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

void Scene::update_world_poses() {
  // A top under a parent still waiting is reached from that parent's own top, later in the
  // list; one that no longer waits was reached already.
  // Marks still pending are cleared on the way down: every transform that waits is reached.
  for (Transform* t : moved_) {
    if (!(t->state_ & Transform::awaiting_pass)) continue;
    const Transform* p = t->parent();
    if (p && (p->state_ & Transform::awaiting_pass)) continue;
    t->refresh_subtree(0);
  }
  moved_.clear();
  pending_marks_.clear();
  moved_again_ = 0;
}

void Scene::compact_lists() {
  auto gone = [](Component* c) { return c->destroyed_; };
  // Destroyed entries are idle ones; all of them go.
  drop_idle_entries();
  std::erase_if(joining_, gone);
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
  awaiting_first_.clear();
  joining_.clear();
  idle_entries_ = 0;
  players_.clear();
  moved_.clear();
  pending_marks_.clear();
  running_.clear();
  calls_.clear();
  live_ = false;
}

}  // namespace engine
