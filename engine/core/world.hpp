// The world: the clock, the log, the random generator, the build list, the current scene and
// the frame loop that drives them.
//
// One frame (step()) runs these phases in this order; comments elsewhere call them by name:
//   clock phase         the clock advances;
//   first-frame phase   pending first-frame hooks run;
//   input phase         this frame's touches become readable and UI events are delivered;
//   update phase        per-frame updates run;
//   resume phase        timed sequences whose waits are over resume (in the order sequence.hpp
//                       gives);
//   advance phase       animation and audio players (and constraints) advance;
//   end-of-frame phase  destroyed objects are freed after their destruction hooks, then a
//                       requested scene load is carried out (the first request of the frame
//                       wins).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/build_list.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/observer.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scheduler.hpp"

namespace engine {

class Scene;
class World;

/// A per-world service of a layer above the core (the UI event system, say). It is made on first
/// use by World::service<T>() from the world, lives as long as the world and is destroyed after
/// the scene.
class WorldService {
 public:
  virtual ~WorldService() = default;
};

class World {
 public:
  explicit World(std::uint32_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  BuildList& build_list() { return build_list_; }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }

  /// The world's service of type T (a WorldService constructible from World&), made on first
  /// use. Services that take part in the frame register an input phase when they are made.
  template <class T>
  T& service() {
    const void* key = service_key<T>();
    for (const auto& s : services_)
      if (s.key == key) return static_cast<T&>(*s.service);
    auto made = std::make_unique<T>(*this);
    T& result = *made;
    services_.push_back({key, std::move(made)});
    return result;
  }
  /// The world's service of type T if it has been made, else null.
  template <class T>
  [[nodiscard]] T* find_service() const {
    const void* key = service_key<T>();
    for (const auto& s : services_)
      if (s.key == key) return static_cast<T*>(s.service.get());
    return nullptr;
  }

  /// The scene that runs, or null before the first load.
  Scene* scene() const { return scene_.get(); }

  /// Screen size in pixels (width, height).
  Vec2 screen_size() const { return screen_size_; }
  bool set_screen_size(Vec2 size);

  /// Loads a scene of the build list at once, outside the frame loop (the app's start).
  [[nodiscard]] bool start(int build_index);
  [[nodiscard]] bool start(std::string_view name);

  /// Requests a scene load at the end of this frame. An unknown index or name is logged as an
  /// error and the current scene stays. Later requests in the same frame are dropped.
  bool load_scene(int build_index);
  bool load_scene(std::string_view name);

  /// A host whose content arrives while the app runs (the phone's page fetches each scene's
  /// files) says whether a scene can open: a requested load then waits, frames going on in the
  /// current scene and later requests dropped, until the gate lets it through. No gate: every
  /// load goes ahead.
  void set_scene_gate(std::function<bool(const BuildList::Entry&)> ready) {
    scene_gate_ = std::move(ready);
  }

  /// Runs one frame of the clock's frame step.
  void step();
  /// True when the next frame can change nothing: no scene load is pending, no touch is fed
  /// or shown, the scene is idle (Scene::idle) and no timed sequence is due by its end.
  bool next_frame_is_idle() const;
  /// Runs an idle frame: the clock advances and observers hear it begin and end, exactly as
  /// step() would do it; the rest of the frame, which would do nothing, is left out.
  void step_idle();
  /// Runs idle frames while the next frame is idle, at most `most`; returns how many ran. Only
  /// timed sequences falling due can end an idle span, so each frame costs a look at them.
  std::int64_t run_idle_frames(std::int64_t most);
  void step_frames(int frames);
  /// Runs frames until at least `seconds` of real time have passed.
  void step_seconds(double seconds);

  void add_observer(WorldObserver& observer);
  void remove_observer(WorldObserver& observer);
  template <class F>
  void notify(F&& f) {
    for (WorldObserver* o : observers_) f(*o);
  }

  /// Hands a URL to the operating system: it is passed to the URL handler, if one is set (the
  /// desktop opener, say), and, once handed over, recorded and reported to observers. A URL
  /// that holds a control character (a newline, an escape, a NUL) is refused with a logged
  /// error before anything sees it; so is one the handler could not open (it logs why).
  /// Returns whether it was handed over.
  bool open_url(const std::string& url);
  /// The URLs handed over, in order.
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  /// The handler returns false (after logging why) when it could not open the URL.
  void set_url_handler(std::function<bool(const std::string&)> handler) {
    url_handler_ = std::move(handler);
  }

  /// Services that run in the input phase, right after this frame's touches became readable (the UI
  /// events), register here; they run in the order they registered.
  void add_input_phase(std::function<void()> phase) { input_phases_.push_back(std::move(phase)); }

 private:
  struct ServiceSlot {
    const void* key;
    std::unique_ptr<WorldService> service;
  };
  template <class T>
  static const void* service_key() {
    static const char key = 0;
    return &key;
  }

  bool load_now(const BuildList::Entry& entry);

  Clock clock_;
  Log log_;
  Random random_;
  BuildList build_list_;
  Scheduler scheduler_{clock_};
  std::unique_ptr<Scene> scene_;
  Vec2 screen_size_{1080.0f, 1920.0f};
  std::optional<int> pending_load_;
  std::function<bool(const BuildList::Entry&)> scene_gate_;
  std::vector<WorldObserver*> observers_;
  std::vector<std::function<void()>> input_phases_;
  Input input_{log_};
  std::vector<ServiceSlot> services_;
  std::vector<std::string> opened_urls_;
  std::function<bool(const std::string&)> url_handler_;
};

}  // namespace engine
