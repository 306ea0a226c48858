/*
 * Runs scenarios one after another and turns what happened into an exit status. The texts are read
 * first, then prepared, and a fault in any of them ends the command before a world is made. Each
 * scenario then gets a world, transcript and runner of its own, and leaves an outcome for the
 * closing summary. Bad input outranks a failed scenario in the status, and so does a transcript
 * that could not be written.
 */
#include "sim/command_line/run_command.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "sim/command_line/builtin_visit.hpp"
#include "sim/command_line/camera_photos.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/output/recorder.hpp"
#include "sim/output/shot_session.hpp"
#include "sim/runner/runner.hpp"

namespace sim {

namespace {

struct Source {
  std::string file;
  std::string text;
};

// JSON output gets an additional record with the settings the run really uses, after the command
// line and the scenario have been merged; it must precede the header.
void announce(Transcript& transcript, const PreparedScenario& p) {
  if (transcript.format() == Format::json) {
    nlohmann::ordered_json j;
    j["kind"] = "scenario";
    j["file"] = p.scenario.file;
    j["seed"] = p.options.seed;
    j["fps"] = p.options.fps;
    j["screen"] = fmt::format("{}x{}", p.options.screen_width, p.options.screen_height);
    // A file name need not be valid UTF-8, and by default dump throws on such bytes; here they are
    // replaced instead.
    transcript.record(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  transcript.header();
}

// Runs one prepared scenario; false when a scene file was refused (a content error).
bool run_one(const PreparedScenario& p, const CommandLine& command_line, std::ostream& out,
             Reporter& reporter, ScenarioOutcome& outcome) {
  Runner* runner = nullptr;
  engine::Errors refused_at_start;
  auto world = host::make_world(p.options, *p.content, [&](const engine::Errors& errors) {
    if (runner)
      runner->scene_refused(errors);
    else
      refused_at_start.insert(refused_at_start.end(), errors.begin(), errors.end());
  });
  // Declared outside the block below because the transcript may write to its stream, so it has to
  // outlive the transcript.
  std::unique_ptr<ShotSession> shots;
  if (command_line.shots) {
    auto session =
        ShotSession::create(*command_line.shots, out, static_cast<int>(p.options.screen_width),
                            static_cast<int>(p.options.screen_height));
    if (!session) {
      reporter.message("--shots: cannot take pictures: " + session.error().message);
      return false;
    }
    shots = std::move(session).value();
  }
  // With shots, the transcript also goes to the storyboard, line by line.
  std::ostream& transcript_out = shots ? shots->out() : out;
  RunResult result;
  {
    // This block ends the runner, the recorder and the transcript, in that order, before the shots
    // are finished.
    Transcript transcript(transcript_out, command_line.format, colour_wanted(STDOUT_FILENO),
                          world->clock().frame_step(), command_line.detail);
    announce(transcript, p);
    Recorder recorder(*world, transcript);
    Runner run(*world, transcript,
               RunOptions{command_line.fail_fast, command_line.detail == Detail::verbose, true});
    runner = &run;
    if (shots) run.on_shot([&](const std::string& name) { shots->take(*world, name); });
    // Comes before the world starts, so that the first scene already finds the visual sight source
    // in place.
    use_camera_photos(*world, run, p);
    if (!world->start(0)) {
      reporter.errors(refused_at_start);
      return false;
    }
    result = run.run(p.scenario);
    // The world outlives the runner, so its refusal callback must not keep a pointer to it.
    runner = nullptr;
  }
  if (shots) {
    if (auto finished = shots->finish(p.scenario.file); !finished) {
      reporter.message("--shots: " + finished.error().message);
      return false;
    }
    reporter.note(shots->summary());
  }
  outcome.file = p.scenario.file;
  outcome.held = result.expectations_held;
  outcome.failed = result.expectations_failed;
  outcome.steps_failed = result.steps_failed;
  outcome.first_failure = result.first_failure;
  if (!result.refused.empty()) {
    reporter.errors(result.refused);
    reporter.message(
        fmt::format("{}: a scene file was refused while the scenario ran", p.scenario.file));
    return false;
  }
  return true;
}

int run_sources(const std::vector<Source>& sources, const CommandLine& command_line,
                std::ostream& out, Reporter& reporter) {
  // The prepared scenarios point into this cache, so it has to live until run_prepared returns.
  ContentCache cache;
  engine::Errors errors;
  std::vector<PreparedScenario> prepared;
  // A refused scenario does not end the loop, so the errors of the later ones are reported in the
  // same go.
  for (const Source& s : sources) {
    if (auto p = prepare_scenario(s.text, s.file, command_line, cache, errors))
      prepared.push_back(std::move(*p));
  }
  if (!errors.empty()) {
    reporter.errors(errors);
    return exit_bad_input;
  }
  if (command_line.shots && prepared.size() > 1) {
    reporter.message("--shots takes the pictures of one scenario at a time");
    return exit_bad_input;
  }
  return run_prepared(prepared, command_line, out, reporter);
}

}  // namespace

int run_prepared(const std::vector<PreparedScenario>& prepared, const CommandLine& command_line,
                 std::ostream& out, Reporter& reporter) {
  std::vector<ScenarioOutcome> outcomes;
  bool stopped = false;
  int status = exit_ok;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    ScenarioOutcome outcome;
    // False ends the whole run with status 2, even if an earlier scenario had set 1, and the
    // summary is then left out.
    if (!run_one(prepared[i], command_line, out, reporter, outcome)) {
      status = exit_bad_input;
      break;
    }
    outcomes.push_back(outcome);
    if (!outcome.passed()) {
      status = exit_failed;
      // If the second of three scenarios fails, fail_fast skips the third and the summary is told
      // so. If the last one fails, nothing was skipped and `stopped` stays false.
      if (command_line.fail_fast && i + 1 < prepared.size()) {
        stopped = true;
        break;
      }
    }
  }
  if (status != exit_bad_input) reporter.summary(outcomes, stopped);
  // Flushed before the test, because a write error may show only when the buffered text goes out.
  out.flush();
  if (!out) {
    // Copied at once, since the calls that follow may change errno; zero leaves the reason out of
    // the message.
    const int error = errno;
    reporter.message(fmt::format("cannot write the transcript to standard output{}",
                                 error ? fmt::format(" ({})", std::strerror(error)) : ""));
    return exit_bad_input;
  }
  return status;
}

int run_command(const std::vector<std::string>& files, const CommandLine& command_line,
                std::ostream& out, Reporter& reporter) {
  std::vector<Source> sources;
  engine::Errors errors;
  int from_standard_input = 0;
  for (const std::string& f : files) {
    // The count rises only for "-": the first makes it 1 and is read, a second makes it 2 and is
    // refused.
    if (f == "-" && ++from_standard_input > 1) {
      errors.push_back({f, "", "standard input can be read once only"});
      continue;
    }
    auto text = read_scenario(f);
    if (!text) {
      errors.push_back({f == "-" ? "standard input" : f, "", text.error().message});
      continue;
    }
    sources.push_back({f, std::move(*text)});
  }
  if (!errors.empty()) {
    reporter.errors(errors);
    return exit_bad_input;
  }
  return run_sources(sources, command_line, out, reporter);
}

// The text goes the same way as a file's, under a name that content_folder_for knows has no folder
// beside it.
int run_builtin_visit(const CommandLine& command_line, std::ostream& out, Reporter& reporter) {
  return run_sources({{builtin_visit_file, std::string(builtin_visit())}}, command_line, out,
                     reporter);
}

}  // namespace sim
