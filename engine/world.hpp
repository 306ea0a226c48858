// The world: the clock, the log, the random generator, the build list, the current scene and
// the frame loop that drives them.
//
// One frame (step()):
//   1. the clock advances;
//   2. pending first-frame hooks run;
//   3. input: this frame's touches become readable and UI events are delivered;
//   4. per-frame updates run;
//   5. timed sequences whose waits are over resume;
//   6. animation and audio players advance;
//   7. destroyed objects are freed after their destruction hooks, then a requested scene load
//      is carried out (the first request of the frame wins).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/build_list.hpp"
#include "engine/clock.hpp"
#include "engine/event_system.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/math.hpp"
#include "engine/observer.hpp"
#include "engine/random.hpp"
#include "engine/scheduler.hpp"

namespace engine {

class Scene;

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
  /// The UI event system; it delivers this frame's UI events right after the touches are read.
  EventSystem& events() { return events_; }

  /// The scene that runs, or null before the first load.
  Scene* scene() const { return scene_.get(); }

  /// Screen size in pixels (width, height).
  Vec2 screen_size() const { return screen_size_; }
  bool set_screen_size(Vec2 size);

  /// Loads a scene of the build list at once, outside the frame loop (the app's start).
  bool start(int build_index);
  bool start(std::string_view name);

  /// Requests a scene load at the end of this frame. An unknown index or name is logged as an
  /// error and the current scene stays. Later requests in the same frame are dropped.
  bool load_scene(int build_index);
  bool load_scene(std::string_view name);

  /// Runs one frame of the clock's frame step.
  void step();
  void step_frames(int frames);
  /// Runs frames until at least `seconds` of real time have passed.
  void step_seconds(double seconds);

  void add_observer(WorldObserver& observer);
  void remove_observer(WorldObserver& observer);
  template <class F>
  void notify(F&& f) {
    for (WorldObserver* o : observers_) f(*o);
  }

  /// Hands a URL to the operating system: it is recorded, reported to observers and passed
  /// to the URL handler, if one is set (the desktop opener, say).
  void open_url(const std::string& url);
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  void set_url_handler(std::function<void(const std::string&)> handler) {
    url_handler_ = std::move(handler);
  }

  /// Services that run in step 3 (input, UI events) register here, in order.
  void add_input_phase(std::function<void()> phase) { input_phases_.push_back(std::move(phase)); }

 private:
  bool load_now(const BuildList::Entry& entry);

  Clock clock_;
  Log log_;
  Random random_;
  BuildList build_list_;
  Scheduler scheduler_;
  std::unique_ptr<Scene> scene_;
  Vec2 screen_size_{1080.0f, 1920.0f};
  std::optional<int> pending_load_;
  std::vector<WorldObserver*> observers_;
  std::vector<std::function<void()>> input_phases_;
  Input input_{log_};
  EventSystem events_{*this};
  std::vector<std::string> opened_urls_;
  std::function<void(const std::string&)> url_handler_;
};

}  // namespace engine
