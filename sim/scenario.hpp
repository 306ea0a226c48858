// Scenarios: the line-based scripts that plinth runs. One command per line; '#' starts a
// comment; texts are in double quotes (\" and \\ escape). See `scenario_syntax` for the list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/load_error.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"

namespace sim {

/// A span of simulated time: seconds of real time, or a number of frames.
struct Duration {
  double seconds = 0.0;
  int frames = -1;  // >= 0: a count of frames instead of seconds
};

enum class ExpectKind { log, shown, hidden, enabled, disabled, scene, url, value };

struct Expectation {
  ExpectKind kind = ExpectKind::log;
  engine::LogLevel level = engine::LogLevel::info;  // log
  std::string text;                                 // log text, URL, scene name, expected value
  std::string path;                                 // object path; for value: "path#Type"
  std::string setting;                              // value: the setting or field name
  std::optional<Duration> within;
};

struct Command {
  enum class Kind {
    wait,
    tap,
    drag,
    pinch,
    touch_down,
    touch_move,
    touch_drag,
    touch_up,
    touch_cancel,
    track_found,
    track_lost,
    track_rate,
    time_scale,
    load,
    call,
    note,
    expect,
    shot,
  };

  Kind kind = Kind::wait;
  int line = 0;
  std::string source;         // the line as written, without its comment
  std::string path;           // object path, location, scene, or "path#Type.Operation" for call
  std::string text;           // note text; call argument as written; shot name
  engine::Vec2 vector{0.0f};  // touch position, drag offset
  float number = 0.0f;        // pinch factor, time scale, report rate
  int finger = 0;
  Duration duration;  // wait; gesture length
  Expectation expect;
};

struct Scenario {
  std::string file;
  std::vector<Command> commands;
};

/// Parses a scenario. Errors are "file:line: message", one per bad line.
std::variant<Scenario, content::LoadErrors> parse_scenario(std::string_view text,
                                                           const std::string& file);

/// The commands a scenario may use, one per line, for --help.
std::string_view scenario_syntax();

}  // namespace sim
