// Components: units of logic attached to scene objects, and the hooks the engine calls.
//
// Hook contract (see docs of each hook below):
// - on_create: when the component comes to life in an active hierarchy (scene load, first
//   activation of its object, a clone, a component added at run time).
// - on_first_frame: once, at the start of the first frame in which the component is enabled
//   and its object active; for a freshly loaded scene, all of them before any update.
// - on_update: every frame while enabled and active, in creation order.
// - on_destroy: at the end of the frame in which it was destroyed; by then every reference to
//   it already reads empty. Only components whose on_create ran get it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/handle_table.hpp"
#include "engine/core/pool.hpp"

namespace engine {

class Log;
class Random;
class Clock;
class Scene;
class SceneObject;
class Transform;
class World;
class Sequence;

class Component {
 public:
  PLINTH_POOLED
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The object it is attached to; a component is always attached before it is used (asserted).
  SceneObject& object() const {
    PLINTH_ASSERT(object_ != nullptr);
    return *object_;
  }
  inline Transform& transform() const;  // defined with SceneObject: read every frame
  Scene& scene() const;
  World& world() const;
  Log& log() const;
  const Clock& clock() const;
  Random& random() const;

  Handle handle() const { return handle_; }

  bool enabled() const { return enabled_; }
  /// Takes effect at once, also within the frame's updates under way.
  void set_enabled(bool enabled);

  /// True from the moment destroy() is called (alone, with its object or with the scene).
  bool is_destroyed() const { return destroyed_; }
  /// Not destroyed, enabled, and its object active in the hierarchy: what it takes to get the
  /// frame's hooks (first frame, update, advance), a press or a touch.
  inline bool runs_this_frame() const;  // defined with SceneObject
  bool is_created() const { return created_; }
  bool is_started() const { return started_; }

  /// Marks the component destroyed at once; its hook runs and it is freed at the end of frame.
  void destroy();

  /// The name of this component's type in the component registry, or "component".
  std::string type_name() const;

  /// Tells the component that its authored settings were just written by an authoring tool
  /// (the scene file loader); no hook runs otherwise.
  void settings_edited() { on_settings_edited(); }

 protected:
  /// The component came to life in an active hierarchy; its own settings are in place.
  virtual void on_create() {}
  /// Runs once, before the first update; every component created with it exists.
  virtual void on_first_frame() {}
  /// Runs once per frame while the component is enabled and its object active in hierarchy.
  /// This default marks the component as one without a per-frame update: the frame's walk
  /// leaves it out from then on, and a frame of such components alone can change nothing.
  virtual void on_update();
  /// The component is being freed; references to it already read empty.
  virtual void on_destroy() {}

  /// Authored settings were written by an authoring tool; the scene may still be staging.
  virtual void on_settings_edited() {}

  /// Engine players only (animation, audio, constraints): the advance phase of every frame while
  /// the component is enabled and active, after the component called join_advance_phase().
  virtual void on_advance(const Clock&) {}
  void join_advance_phase();

  /// For a stand-in of the engine's own that nothing refers to and no object holds: no handle.
  struct Unregistered {};
  explicit Component(Unregistered) {}

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Sequence;

  /// Its first-frame hook ran, it has a per-frame update (as far as is known) and it runs this
  /// frame: the per-frame walk's test.
  inline bool can_update() const;  // defined with SceneObject
  /// Marks it destroyed, revokes its handle and its sequences' handles, so that every
  /// reference to them reads empty, and cancels its sequences; false when it already was. The
  /// one way to do so.
  bool mark_destroyed();

  // Kept by the scene at every change (Scene::runs_changed): they cache can_update() and, for
  // the players' advance check (read beside the virtual table), runs_this_frame() of a created
  // component.
  bool runs_ = false;
  bool advances_ = false;
  // In the scene's running list, at `slot_`, or on its way in (joining_).
  bool listed_ = false;
  bool joining_ = false;
  std::uint32_t slot_ = 0;
  SceneObject* object_ = nullptr;
  std::uint64_t order_ = 0;  // creation order in the scene, from 1
  Handle handle_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool destroy_hook_done_ = false;
  bool freeing_ = false;
  bool no_update_ = false;  // set by the default on_update
  // Live coroutine frames started by this component, in start order; destroyed with it. Out
  // of line and made by the first: most components never start one, and every component's
  // size counts in the walk.
  struct OwnedSequence {
    std::coroutine_handle<> frame;
    Handle handle;
  };
  std::unique_ptr<std::vector<OwnedSequence>> sequences_;
};

}  // namespace engine
