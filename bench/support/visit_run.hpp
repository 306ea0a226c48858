// A scenario played whole by the simulator's runner on the built-in content, with its
// transcript kept in memory: what the visit benchmarks time, natively and under node.
#pragma once

#include <chrono>
#include <sstream>
#include <string_view>
#include <variant>

#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "sim/output/recorder.hpp"
#include "sim/output/transcript.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"

namespace bench {

class VisitRun {
 public:
  struct Played {
    double wall_seconds = 0.0;
    double simulated_seconds = 0.0;
  };

  /// Checks the content and parses `scenario`; ok() says whether both were accepted.
  explicit VisitRun(std::string_view scenario) {
    host::register_everything();
    options_.content = host::default_content_folder();
    auto parsed = sim::parse_scenario(scenario, "benchmark");
    if (host::check_content(options_.content, list_).empty() && parsed.ok())
      scenario_ = std::move(parsed).value();
    else
      refused_ = true;
  }

  bool ok() const { return !refused_; }

  /// Builds a world, starts it and plays the scenario in it, all timed.
  Played play_once() const {
    std::ostringstream sink;
    const auto start = std::chrono::steady_clock::now();
    auto world = host::make_world(options_, list_);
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
  host::Options options_;
  loader::BuildListFile list_;
  sim::Scenario scenario_;
  bool refused_ = false;
};

}  // namespace bench
