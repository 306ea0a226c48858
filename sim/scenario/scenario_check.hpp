// Everything knowable about a scenario before it runs, checked against the component registry,
// the build list and the run's frame rate: scenes, component types, settings, fields and
// operations by name, call arguments and set values by type, marks, fingers, and the frames
// the whole run may take. Only object paths are left to the run, as objects can appear during
// it (clones, scene loads).
#pragma once

#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "sim/scenario/limits.hpp"
#include "sim/scenario/scenario.hpp"

namespace sim {

/// What a check knows of the content: the build list's scenes, in build order.
struct CheckTarget {
  std::vector<std::string> scenes;
  double frame_step = 1.0 / 60.0;
  /// The frames a run may take; tools that run many scenarios (a fuzzer) ask for fewer.
  std::int64_t max_frames = limits::run_frames;
  /// The screen's size, which every shot draws.
  std::uint32_t screen_width = 0;
  std::uint32_t screen_height = 0;
};

/// Every error of `scenario` for `target`, as "file:line: message".
engine::Errors check_scenario(const Scenario& scenario, const CheckTarget& target);

}  // namespace sim
