// A scene: the tree of scene objects that the world runs, with the bookkeeping of the frame
// loop (update order, pending first-frame hooks, players, objects awaiting their free).
//
// A scene is built while staging (no hooks run), then goes live: creation hooks run in scene
// order for every component of an active object. Destroyed objects and components are freed at
// the end of the frame, after their destruction hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene_object.hpp"

namespace engine {

class World;
class Clock;
class CloneMap;

class Scene {
 public:
  Scene(World& world, std::string name, int build_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  /// True once the scene runs (its creation hooks have been called).
  bool is_live() const { return live_; }
  /// True while the scene destroys everything it holds, on its way out.
  bool is_tearing_down() const { return tearing_down_; }

  /// A new object, active by default, under `parent` or at the root.
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  /// A template: an object outside the hierarchy that is only ever cloned.
  SceneObject& create_template(std::string name);

  /// Copies `source` (a template or a live object) with its subtree, components and settings,
  /// at a world position and rotation, under `parent` or at the root. References inside the
  /// copied subtree point to the copies. Null (logged) when `source` is destroyed.
  SceneObject* clone(const SceneObject& source, Vec3 position, Quat rotation,
                     SceneObject* parent = nullptr);

  /// The object at a '/'-separated path from the root, or null.
  [[nodiscard]] SceneObject* find(std::string_view path) const;
  [[nodiscard]] SceneObject* find_template(std::string_view name) const;

  /// The first live component of type T in scene order, or null.
  template <class T>
  [[nodiscard]] T* find_first(bool include_inactive = false) const {
    for (const auto& r : roots_) {
      auto found = r->get_in_subtree<T>(include_inactive);
      if (!found.empty()) return found.front();
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> find_all(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
      auto found = r->get_in_subtree<T>(include_inactive);
      out.insert(out.end(), found.begin(), found.end());
    }
    return out;
  }

  std::size_t root_count() const { return roots_.size(); }
  /// The i-th root object, live or destroyed; `i` below root_count() (asserted).
  SceneObject& root(std::size_t i) const {
    PLINTH_ASSERT(i < roots_.size());
    return *roots_[i];
  }

  /// Brings the world pose of every transform that moved since the last call up to date, top
  /// down; costs in proportion to what moved (nothing when nothing did). Hosts that draw call
  /// it before reading poses; reads are correct without it, only slower.
  void update_world_poses();

 private:
  // The frame loop is the world's; the bookkeeping is its objects', components' and
  // transforms' (a moved transform asks for the pose pass).
  friend class World;
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  // Frame-loop steps, called by the world (see world.hpp for their order). Those that most
  // frames skip say so inline, so that a frame with nothing for them costs no call.
  void go_live();
  void run_first_frame_hooks() {
    // The components still waiting were not ready at the last look, and none became so since.
    if (first_frame_check_) run_ready_first_frame_hooks();
  }
  void run_updates();
  void advance_players(const Clock& clock) {
    if (!players_.empty()) advance_listed_players(clock);
  }
  void free_destroyed() {
    if (!destroyed_objects_.empty() || !destroyed_components_.empty()) free_queued();
  }
  void run_ready_first_frame_hooks();
  void advance_listed_players(const Clock& clock);
  void free_queued();
  /// True when the scene's part of the next frame can change nothing: no first-frame hook may
  /// be ready, no component with a per-frame update runs, no player (animation, audio,
  /// constraint) is enabled and active, and nothing waits to be freed.
  bool idle() const;

  /// Destroys everything: marks all, runs destruction hooks, frees.
  void teardown();

  // Bookkeeping of objects and components.
  void bring_to_life(const std::vector<Component*>& components);
  void queue_destroyed(SceneObject& object);
  void queue_destroyed(Component& component);
  void join_advance_phase(Component& component);
  /// Something a component's running depends on changed: it was enabled or disabled,
  /// started or destroyed, or its object was activated or deactivated. Costs the same
  /// whatever the size of the scene.
  void runs_changed(Component& component);
  /// A transform of this scene became stale while its parent was not, or got a new place
  /// (`again`: while it was waiting already, so that the list holds it twice).
  void note_moved(Transform& transform, bool again = false) {
    moved_.push_back(&transform);
    // Only a transform given a new place again and again, with no pass between, makes the list
    // outgrow the scene; the pass then runs on the spot.
    if (again && ++moved_again_ > max_moved_again) update_world_poses();
  }

  using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;
  std::unique_ptr<SceneObject> copy_tree(const SceneObject& source, CloneMap& map,
                                         ComponentPairs& pairs);
  void compact_lists();
  /// Takes the components that joined into the running list, in creation order.
  void merge_joining();
  /// Before a walk: the joining ones in, and the idle entries out when they are many.
  void settle_running();
  /// Takes every idle entry out of the running list.
  void drop_idle_entries();
  /// Brings the calls and the slots of the running list up to date from entry `from` on.
  void renumber_from(std::size_t from);

  World* world_;
  std::string name_;
  int build_index_;
  bool live_ = false;
  bool tearing_down_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;

  std::vector<Component*> awaiting_first_;  // creation order
  // The components that run, in creation order, so that a frame walks only those: disabled
  // components and inactive objects cost nothing. A component that stops running stays as an
  // idle entry (its runs_ is false) until idle entries are many, so that switching one on and
  // off costs the same whatever the size of the scene; one that starts running again while
  // still listed is simply live again; one that is new to it joins at the next walk, or at once
  // during a walk, as it may have to run later in the same walk.
  std::vector<Component*> running_;
  // What the walk calls, entry for entry: the listed component while it runs, else the
  // stand-in, whose update does nothing. Kept at every change, so that the walk reads no
  // component's state and a change made by an update takes effect at once.
  class StandIn final : public Component {
   public:
    StandIn() : Component(Unregistered{}) {}

   private:
    void on_update() override {}
  };
  StandIn stand_in_;
  std::vector<Component*> calls_;
  std::vector<Component*> joining_;
  std::size_t idle_entries_ = 0;
  bool joined_in_walk_ = false;
  std::uint64_t created_count_ = 0;
  // Something waiting for its first frame may have become ready since the last look.
  bool first_frame_check_ = true;
  std::vector<Component*> players_;  // animation, audio, constraints
  // Tops of the subtrees whose world poses went stale since the last pose pass.
  std::vector<Transform*> moved_;
  // Of those, the ones whose subtrees are still to be marked (see transform.cpp).
  PendingMarks pending_marks_;
  std::size_t moved_again_ = 0;
  static constexpr std::size_t max_moved_again = 4096;
  std::vector<SceneObject*> destroyed_objects_;
  std::vector<Component*> destroyed_components_;
  bool updating_ = false;
};

}  // namespace engine
