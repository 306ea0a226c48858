// A scenario played whole by the simulator's runner on the built-in content, with its
// transcript kept in memory: what the visit benchmarks time, natively and under node.
#pragma once

#include <chrono>
#include <sstream>
#include <string_view>
#include <variant>

#include "content/build_list_file.hpp"
#include "sim/recorder.hpp"
#include "sim/runner.hpp"
#include "sim/scenario.hpp"
#include "sim/session.hpp"
#include "sim/transcript.hpp"

namespace bench {

class VisitRun {
 public:
  struct Played {
    double wall_seconds = 0.0;
    double simulated_seconds = 0.0;
  };

  /// Checks the content and parses `scenario`; ok() says whether both were accepted.
  explicit VisitRun(std::string_view scenario) {
    sim::register_everything();
    options_.content = sim::default_content_folder();
    auto parsed = sim::parse_scenario(scenario, "benchmark");
    if (sim::check_content(options_.content, list_).empty() &&
        std::holds_alternative<sim::Scenario>(parsed))
      scenario_ = std::get<sim::Scenario>(std::move(parsed));
    else
      refused_ = true;
  }

  bool ok() const { return !refused_; }

  /// Builds a world, starts it and plays the scenario in it, all timed.
  Played play_once() const {
    std::ostringstream sink;
    const auto start = std::chrono::steady_clock::now();
    auto world = sim::make_world(options_, list_);
    sim::Transcript transcript(sink, sim::Format::text, false, world->clock().frame_step());
    sim::Recorder recorder(*world, transcript);
    sim::Runner runner(*world, transcript);
    if (world->start(0)) runner.run(scenario_);
    Played played;
    played.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    played.simulated_seconds = world->clock().real_time();
    return played;
  }

 private:
  sim::Options options_;
  content::BuildListFile list_;
  sim::Scenario scenario_;
  bool refused_ = false;
};

}  // namespace bench
