// Where every line the window runs goes: through the simulator's own parser and runner, so that
// the app gets exactly what `plinth run` gives it for the same line, and into the recording.
// A recording replayed by `plinth run` therefore steps the same frames with the same input and
// writes the same transcript as the window did.
#pragma once

#include <string>

#include "desktop/scenario_writer.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"

namespace desktop {

class CommandFeed {
 public:
  /// `file` names the lines in failure messages (the recording, or "play"); `writer` may be null.
  CommandFeed(sim::Runner& runner, ScenarioWriter* writer, std::string file);

  /// Parses a line made by the window, records it and runs it. A line that does not parse is
  /// neither recorded nor run; the parser's message is returned.
  std::string run_line(const std::string& line);
  /// Runs a command read from the scenario file `file`, recording it as written.
  void run(const sim::Command& command, const std::string& file);
  /// Steps `n` frames; the recording merges them with the frames around them.
  void frames(int n);

  sim::Runner& runner() { return runner_; }
  /// Failures so far (expectations that did not hold, lines that could not be carried out).
  int failures() const { return failures_; }

 private:
  void execute(const sim::Command& command, const std::string& file);

  sim::Runner& runner_;
  ScenarioWriter* writer_;
  std::string file_;
  int failures_ = 0;
  int lines_run_ = 0;
};

}  // namespace desktop
