/*
 * Turns typed lines, commands of a scenario file and plain frame counts into one-command scenarios
 * for the runner. The three public entries write to the recording first, if there is one, and then
 * meet in execute(), so the recording keeps the order in which things ran.
 */
#include "desktop/command_feed.hpp"

#include <utility>
#include <variant>

namespace desktop {

CommandFeed::CommandFeed(sim::Runner& runner, ScenarioWriter* writer, std::string file)
    : runner_(runner), writer_(writer), file_(std::move(file)) {}

void CommandFeed::execute(const sim::Command& command, const std::string& file) {
  const sim::RunResult result = runner_.run(sim::Scenario{file, {}, {command}});
  failures_ = result.expectations_failed + result.steps_failed;
}

std::string CommandFeed::run_line(const std::string& line) {
  auto parsed = sim::parse_scenario(line, file_);
  if (!parsed) return parsed.error().text();
  auto& commands = parsed->commands;
  // A blank line parses but holds no command; it ends here, unrecorded and not run.
  if (commands.size() != 1) return "the line holds no command";
  sim::Command& c = commands.front();
  // Failure messages name the recording's line, as they will when it is replayed.
  c.line = writer_ ? writer_->next_line() : ++lines_run_;
  if (writer_) writer_->line(c.source);
  execute(c, file_);
  return {};
}

void CommandFeed::run(const sim::Command& command, const std::string& file) {
  if (writer_) {
    // A scenario's waits are checked to fit a run (sim/scenario/limits.hpp), far below an int's
    // range.
    if (command.kind == sim::Command::Kind::wait && command.duration.frames >= 0)
      writer_->frames(static_cast<int>(command.duration.frames));
    else
      writer_->line(command.source);
  }
  execute(command, file);
}

void CommandFeed::frames(int n) {
  // Zero or less neither steps nor records.
  if (n <= 0) return;
  if (writer_) writer_->frames(n);
  sim::Command wait;
  wait.kind = sim::Command::Kind::wait;
  wait.duration.frames = n;
  wait.source = "wait " + std::to_string(n) + " frames";
  execute(wait, file_);
}

}  // namespace desktop
