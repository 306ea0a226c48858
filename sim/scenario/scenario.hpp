// Scenarios: the line-based scripts that plinth runs. One command per line; '#' starts a
// comment; texts are in double quotes (\" and \\ escape); vectors are in parentheses,
// "(1, 2.5, 0)". A byte-order mark and CRLF line ends are accepted. `scenario_syntax` lists
// the commands; every number is checked against sim/scenario/limits.hpp as the line is parsed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/result.hpp"

namespace sim {

/// A span of simulated time: seconds of real time, or a number of frames.
struct Duration {
  double seconds = 0.0;
  std::int64_t frames = -1;  // >= 0: a count of frames instead of seconds
};

/// How a text is compared with a log line or a URL.
struct TextMatch {
  enum class How { any, whole, containing, matching };  // matching: '*' and '?' wildcards
  How how = How::any;
  std::string text;
};

/// A number, a text or a vector, as an expectation writes the value it compares with; or a
/// value remembered earlier in the run ($NAME, its name in `text`).
struct Operand {
  enum class Kind { number, text, vector, remembered };
  Kind kind = Kind::text;
  double number = 0.0;
  std::string text;  // as written (for text); the value's readable form otherwise
  std::vector<double> vector;
};

/// What a value expectation reads: a component's setting or field ("path#Type" and a member),
/// or a transform property of an object (no component, member "position", "rotation"...).
struct ValueRef {
  std::string path;       // object path; "camera" is the scene's main camera
  std::string component;  // "Type" or "Type[n]"; empty for a transform property
  std::string member;
  int part = -1;  // a vector's part alone: 0 for .x, 1 .y, 2 .z, 3 .w; -1 the whole value
};

struct Comparison {
  enum class Op { equal, not_equal, less, less_or_equal, greater, greater_or_equal, in_range };
  Op op = Op::equal;
  Operand value;
  Operand upper;                      // in_range: the upper end (value is the lower)
  std::vector<Operand> alternatives;  // equal: the values besides `value` it may hold too
  double tolerance = -1;              // < 0: the default, 1e-4 relative to the expected value
};

/// When an expectation is looked at. Frames are counted from a base: now, or a mark.
struct Timing {
  enum class Kind { now, within, at, over, since };
  Kind kind = Kind::now;
  Duration span;                       // within, at, over ("for")
  std::string mark;                    // within/at "after MARK"; since MARK
  std::optional<Duration> not_before;  // within: it must not hold earlier than this
  std::string not_before_mark;
  int mark_column = 0;  // where the marks are named, for messages
  int not_before_mark_column = 0;
};

struct Expectation {
  enum class What { log, url, scene, shown, hidden, active, inactive, enabled, disabled, value };
  /// once: it holds (or happens); none: it never happens; count: it happens exactly `count`
  /// times; always/never: a state holds at every frame, or at none, of a span.
  enum class Quantity { once, none, count, always, never };

  What what = What::log;
  Quantity quantity = Quantity::once;
  std::int64_t count = 0;
  std::optional<engine::LogLevel> level;  // log: none means any level
  TextMatch match;                        // log text, URL
  std::string path;                       // object path, or the scene's name or index
  ValueRef value;
  Comparison compare;
  Timing timing;

  /// True for what happens at a moment (log lines, URLs) rather than a state of a frame.
  bool is_event() const { return what == What::log || what == What::url; }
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
    set_setting,
    set_transform,
    enable,
    disable,
    activate,
    deactivate,
    remember,
    aim,
    mark,
    note,
    expect,
    shot,
    camera,
  };

  Kind kind = Kind::wait;
  int line = 0;
  int column = 0;             // where it names what the check looks up (object, scene, value...)
  std::string source;         // the line as written, without its comment
  std::string path;           // object path, location, scene, or "path#Type" (call, set, enable)
  std::string member;         // call: operation; set: setting or transform property
  std::string text;           // note text; mark name; shot name; call/set value as JSON; aim: the
                              // target; camera: the photo, empty for none; remember: the name
  engine::Vec2 vector{0.0f};  // touch position, drag offset
  double number = 0.0;        // pinch factor, time scale, report rate
  int finger = 0;
  Duration duration;                          // wait; gesture length
  std::shared_ptr<const Expectation> expect;  // expect
  ValueRef value;                             // remember: what it reads
};

/// What a scenario says about the run it needs; the command line's options override it.
struct ScenarioSettings {
  std::optional<std::uint32_t> seed;
  std::optional<double> fps;
  std::optional<std::uint32_t> screen_width;
  std::optional<std::uint32_t> screen_height;
  std::optional<std::string> content;  // as written, relative to the scenario's folder
  int content_line = 0;
  int content_column = 0;
};

struct Scenario {
  std::string file;
  ScenarioSettings settings;
  std::vector<Command> commands;
};

/// Parses a scenario. Errors are "file:line:column: message", one per bad line (the column of
/// the word at fault, when one is).
engine::Result<Scenario> parse_scenario(std::string_view text, const std::string& file);

/// The commands a scenario may use, one per line, for --help and the README.
std::string_view scenario_syntax();

/// Parses "WIDTHxHEIGHT" within the limits; false when it is not that.
bool parse_screen(std::string_view text, std::uint32_t& width, std::uint32_t& height);

}  // namespace sim
