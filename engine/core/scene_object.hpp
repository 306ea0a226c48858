// Scene objects: named nodes of a scene with an active flag, a transform, children and
// components. The scene owns its root objects; an object owns its children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle_table.hpp"
#include "engine/core/pool.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class Scene;

class SceneObject {
 public:
  PLINTH_POOLED
  SceneObject(Scene& scene, std::string name, bool is_template);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  /// Names from the root down, joined by '/'.
  std::string path() const;

  Handle handle() const { return handle_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// The object's own flag.
  bool active_self() const { return active_self_; }
  /// The object and every ancestor are active (a template never is).
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Sets the own flag. Components that come to life by it get their creation hook inside
  /// the call, and their first-frame hook at the start of the next frame.
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  /// Moves the object under `parent` (null: the scene root). With `keep_world_pose` its world
  /// position and rotation stay; otherwise its local pose stays. Refuses (logged) a parent in
  /// another scene or in its own subtree.
  bool set_parent(SceneObject* parent, bool keep_world_pose = true);

  std::size_t child_count() const { return children_.size(); }
  /// The i-th child, live or destroyed; `i` below child_count() (asserted).
  SceneObject& child(std::size_t i) const {
    PLINTH_ASSERT(i < children_.size());
    return *children_[i];
  }
  /// The first live child of that name, or null.
  [[nodiscard]] SceneObject* find_child(std::string_view name) const;
  /// The object at a '/'-separated path below this one, or null.
  [[nodiscard]] SceneObject* find(std::string_view path) const;
  bool is_ancestor_of(const SceneObject& other) const;

  /// Adds a component. On a live, active object its creation hook runs inside the call.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& c = *owned;
    attach(std::move(owned));
    return c;
  }
  /// Adds a component made elsewhere (the registry, a clone).
  Component& attach(std::unique_ptr<Component> component);

  /// The first live component of type T on this object, or null.
  template <class T>
  [[nodiscard]] T* get() const {
    for (const auto& c : components_) {
      if (c->is_destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  /// Every live component of type T on this object and below it, in scene order.
  template <class T>
  [[nodiscard]] std::vector<T*> get_in_subtree(bool include_inactive) const {
    std::vector<T*> out;
    collect<T>(out, include_inactive);
    return out;
  }

  std::size_t component_count() const { return components_.size(); }
  /// The i-th component, live or destroyed; `i` below component_count() (asserted).
  Component& component(std::size_t i) const {
    PLINTH_ASSERT(i < components_.size());
    return *components_[i];
  }

  bool is_destroyed() const { return destroyed_; }
  bool is_template() const { return is_template_; }
  /// Marks the object, its components and everything under it destroyed at once; hooks run
  /// and memory is freed at the end of the frame.
  void destroy();

  /// Logs an error through the world of this object's scene.
  void log_error(std::string text) const;

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;

  template <class T>
  void collect(std::vector<T*>& out, bool include_inactive) const {
    if (destroyed_ || (!include_inactive && !active_in_hierarchy_)) return;
    for (const auto& c : components_) {
      if (c->is_destroyed()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& ch : children_) ch->collect<T>(out, include_inactive);
  }

  void refresh_active_in_hierarchy(std::vector<Component*>& newly_alive);
  void mark_destroyed();
  std::unique_ptr<SceneObject> detach_from_parent();
  std::vector<std::unique_ptr<SceneObject>>& siblings();

  // What the frame's walks read (the run check, the pose pass) comes first, side by side.
  Scene* scene_;
  PendingMarks* pending_marks_;  // the scene's
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroyed_ = false;
  bool is_template_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string name_;
  Handle handle_;
};

inline Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

inline Transform& Component::transform() const {
  return object().transform();
}

inline bool Component::runs_this_frame() const {
  return !destroyed_ && enabled_ && object_->active_in_hierarchy();
}
inline bool Component::can_update() const {
  return started_ && !no_update_ && runs_this_frame();
}

}  // namespace engine
