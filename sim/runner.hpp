// Runs a scenario against a world: feeds its gestures as touches, drives the tracking service,
// steps frames and checks expectations. What happens is written to the transcript by the
// Recorder; the runner adds its own entries (taps, notes, failures).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "sim/scenario.hpp"
#include "sim/transcript.hpp"

namespace sim {

class Runner {
 public:
  Runner(engine::World& world, Transcript& transcript);

  /// Runs every command in order; returns the number of failures (expectations that did not
  /// hold, commands that could not be carried out).
  int run(const Scenario& scenario);

  /// Called after every frame the runner steps (a window draws it there). Returning false stops
  /// the run for good: no further frame is stepped and no further command runs.
  void on_step(std::function<bool()> hook) { on_step_ = std::move(hook); }
  bool stopped() const { return stopped_; }
  /// The command being carried out, or null between runs.
  const Command* current() const { return current_; }
  /// Called at every `shot` with its name, after its transcript line; without one a shot is
  /// that line alone.
  void on_shot(std::function<void(const std::string& name)> take) { take_shot_ = std::move(take); }

 private:
  void execute(const Command& c);
  void expect(const Command& c);
  bool holds(const Expectation& e, std::string& actual);
  void fail(const Command& c, const std::string& why);
  void note(const std::string& kind, const std::string& subject, const std::string& text);
  void step();
  int frames_for(const Duration& d) const;
  void wait(const Duration& d);
  bool ui_centre(const Command& c, const std::string& path, engine::Vec2& out);
  void gesture_tap(const Command& c);
  void gesture_drag(const Command& c);
  void gesture_pinch(const Command& c);
  void touch_drag(const Command& c);
  void track(const Command& c);
  void call(const Command& c);

  engine::World& world_;
  Transcript& out_;
  engine::MemoryLog log_;
  std::string file_;
  std::size_t log_cursor_ = 0;
  std::size_t url_cursor_ = 0;
  int failures_ = 0;
  std::map<int, engine::Vec2> fingers_;  // raw touches that are down, by finger id
  std::function<bool()> on_step_;
  bool stopped_ = false;
  const Command* current_ = nullptr;
  std::function<void(const std::string&)> take_shot_;
};

}  // namespace sim
