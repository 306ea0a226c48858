// Runs a checked scenario against a world: feeds its gestures as touches, drives the tracking
// service, steps frames and checks expectations. What the app does is written to the
// transcript by the Recorder; the runner adds the scenario's own entries (gestures, notes,
// failures and, when verbose, every line and every expectation that held).
//
// Frames in which nothing can happen (World::next_frame_is_idle) are run as idle frames: the
// clock moves exactly as it would, so the transcript is the same, and a long wait in a quiet
// scene costs next to nothing. A scene where any component updates every frame is stepped
// frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"
#include "sim/output/transcript.hpp"
#include "sim/runner/history.hpp"
#include "sim/scenario/scenario.hpp"

namespace sim {

struct RunOptions {
  bool fail_fast = false;  // stop at the first failure
  bool verbose = false;    // write every scenario line and every expectation that held
  /// Run frames in which nothing can happen as idle frames. Off only to show that doing so
  /// changes nothing.
  bool skip_idle_frames = true;
};

struct RunResult {
  int expectations_held = 0;
  int expectations_failed = 0;
  int steps_failed = 0;       // steps that could not be carried out (no object at a path...)
  std::string first_failure;  // "file:line: source: why"
  engine::Errors refused;     // scene files refused when the run loaded them
  bool passed() const { return expectations_failed == 0 && steps_failed == 0 && refused.empty(); }
};

class Runner {
 public:
  Runner(engine::World& world, Transcript& transcript, RunOptions options = {});

  /// Runs every command in order, until the end, the first failure with fail_fast, or a scene
  /// file refused by a load (a content error: the run stops there).
  RunResult run(const Scenario& scenario);

  /// Scene files refused during the run come here (loader::install_build_list's callback).
  void scene_refused(const engine::Errors& errors);

  /// Called after every frame the runner steps (a window draws it there). Returning false stops
  /// the run for good: no further frame is stepped and no further command runs. With a hook,
  /// every frame is a full one, so that the window sees each of them.
  void on_step(std::function<bool()> hook) { on_step_ = std::move(hook); }
  bool stopped() const { return stopped_; }
  /// The command being carried out, or null between runs.
  const Command* current() const { return current_; }
  /// Called at every `shot` with its name, after its transcript line; without one a shot is
  /// that line alone.
  void on_shot(std::function<void(const std::string& name)> take) { take_shot_ = std::move(take); }
  /// Called at every `camera` with the photo as written (empty: none); it shows the camera the
  /// photo, or says why it cannot. Without one, `camera` is a step that cannot be carried out.
  void on_camera(std::function<engine::Result<void>(const std::string& photo)> show) {
    show_photo_ = std::move(show);
  }

 private:
  struct Mark {
    std::uint64_t frame = 0;
    std::size_t line = 0;  // the number of the next log line
    std::size_t url = 0;   // the number of the next URL
  };

  bool should_stop() const;
  /// No further frame can be stepped: stopped from outside, a scene refused, or the frames of a
  /// run spent. Every loop that steps frames ends on it.
  bool halted() const;
  void execute(const Command& c);
  void fail(const Command& c, const std::string& message);
  void step_failed(const Command& c, const std::string& message);
  void note(const Command& c, std::string kind, std::string subject, std::string text);
  void step();
  void advance(std::int64_t frames);
  std::uint64_t now() const { return world_.clock().frame(); }
  std::int64_t frames_for(const Duration& d) const;
  bool ui_centre(const Command& c, const std::string& path, engine::Vec2& out);
  void gesture_tap(const Command& c);
  void gesture_drag(const Command& c);
  void gesture_pinch(const Command& c);
  void touch(const Command& c);
  void touch_drag(const Command& c);
  void track(const Command& c);
  void load(const Command& c);
  void call(const Command& c);
  void set_setting(const Command& c);
  void set_transform(const Command& c);
  void enable(const Command& c);
  void activate(const Command& c);
  void remember(const Command& c);
  void aim(const Command& c);
  void camera(const Command& c);

  // Expectations (sim/runner/expectations.cpp).
  void expect(const Command& c);
  engine::Result<void> expect_event(const Expectation& e);
  engine::Result<void> expect_state(const Expectation& e);
  bool state_holds(const Expectation& e, std::string& actual);
  /// The comparison with each $NAME replaced by the value remembered under it; false with
  /// `why` for a name not remembered (its remember line failed).
  engine::Result<Comparison> resolved(const Comparison& c) const;
  std::uint64_t base_of(const std::string& mark) const;
  const History::Events& events_of(const Expectation& e) const;
  std::size_t first_event_of(const Expectation& e, const std::string& mark) const;
  bool event_matches(const Expectation& e, const History::Event& event) const;

  engine::World& world_;
  Transcript& out_;
  RunOptions options_;
  History history_;
  std::string file_;
  RunResult result_;
  std::size_t line_cursor_ = 0;  // log lines matched so far, in order
  std::size_t url_cursor_ = 0;
  std::map<std::string, Mark> marks_;
  std::map<std::string, std::string> remembered_;  // by name: the value as read
  std::map<int, engine::Vec2> fingers_;            // raw touches that are down, by finger id
  std::int64_t frames_run_ = 0;
  std::function<bool()> on_step_;
  bool stopped_ = false;  // from outside, by on_step's hook
  const Command* current_ = nullptr;
  std::function<void(const std::string&)> take_shot_;
  std::function<engine::Result<void>(const std::string&)> show_photo_;
};

}  // namespace sim
