// `plinth play`: the app by hand in a desktop window, where the build has one.
#include <memory>

#include "cli/commands.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/command_line/run_command.hpp"
#ifdef PLINTH_DESKTOP
#include "desktop/play.hpp"
#endif

namespace cli {

namespace {

// The options of `plinth play` beyond those of the whole command.
struct PlayArguments {
  // An empty string or a zero here means the option was not given.
  std::string scene;
  float scale = 0.0f;
  // Zero cannot be typed in: the option accepts 1 to 1000, so it is free to mean no choice.
  double max_fps = 0.0;
  std::string record;
  std::string replay;
  std::string transcript;
  bool inspector = false;
  std::string inspect;
  bool keep_urls = false;
};

// Binds each option to a field of the arguments by reference, so they must stay at the same
// address until parsing is over. The range and file checks apply to values given on the line, not
// to the defaults, which is why a default scale of 0 passes a range starting at 0.05.
CLI::App* add_play_options(CLI::App& app, PlayArguments& a) {
  CLI::App* play = app.add_subcommand(
      "play",
      "play the app by hand in a desktop window (mouse, keyboard, sound, inspector); H in the "
      "window lists the keys");
  play->add_option("SCENE", a.scene, "open this scene after the home scene (name or index)");
  play->add_option("--scale", a.scale, "window pixels per screen pixel (default: fit the display)")
      ->check(CLI::Range(0.05, 4.0));
  play->add_option("--max-fps", a.max_fps,
                   "frames drawn per second at most (default: --fps, so the app keeps time)")
      ->check(CLI::Range(1.0, 1000.0));
  play->add_option("--record", a.record, "write what is done as a scenario for plinth run");
  play->add_option("--replay", a.replay, "show a scenario running, then carry on by hand")
      ->check(CLI::ExistingFile);
  play->add_option("--transcript", a.transcript,
                   "write the transcript, as plinth run prints it, to this file (- for standard "
                   "output)");
  play->add_flag("--inspector", a.inspector, "open with the inspector shown");
  play->add_option("--inspect", a.inspect,
                   "open the inspector with its tree opened at this object, e.g. "
                   "ARSession/Quay/Sailor");
  play->add_flag("--keep-urls", a.keep_urls,
                 "only say which URLs the app opens; do not hand them to the desktop");
  return play;
}

int run_play(const sim::CommandLine& cl, sim::Reporter& reporter, const PlayArguments& a) {
  // Settings are resolved before the build is considered, so bad ones are reported with or without
  // a desktop window.
  const auto resolved = sim::options_for(cl);
  if (!resolved) {
    reporter.message(resolved.error().message);
    return sim::exit_bad_input;
  }
  // Refers into the resolved result, which therefore has to live as long as the options are used.
  const host::Options& options = *resolved;
  const sim::Format format = cl.format;
  // An absent folder becomes an empty string.
  const std::string shots = cl.shots ? cl.shots->string() : std::string();
#ifdef PLINTH_DESKTOP
  desktop::PlayOptions p;
  p.sim = options;
  p.command_line = cl;
  p.format = format;
  p.scene = a.scene;
  p.scale = a.scale;
  p.max_fps = a.max_fps > 0.0 ? a.max_fps : 0.0;  // 0: the frame rate the run settles on
  p.record = a.record;
  p.replay = a.replay;
  p.transcript = a.transcript;
  p.shots = shots;
  p.inspector = a.inspector;
  p.inspect = a.inspect;
  // The flag is phrased as a refusal, so it is inverted here: without --keep-urls, URLs are
  // opened.
  p.open_urls = !a.keep_urls;
  return desktop::play(p);
#else
  (void)options;
  (void)format;
  (void)shots;
  (void)a;
  // Without the window the command still exists and parses its options, then ends with the
  // bad-input status.
  reporter.message("play: this build has no desktop window (configured with PLINTH_DESKTOP=OFF)");
  return sim::exit_bad_input;
#endif
}

}  // namespace

Command add_play_command(CLI::App& app) {
  // Held on the heap so that the fields bound to the options outlive this function; the callable
  // shares ownership and reads them after parsing.
  auto a = std::make_shared<PlayArguments>();
  CLI::App* play = add_play_options(app, *a);
  return {play,
          [a](sim::CommandLine cl, sim::Reporter& reporter) { return run_play(cl, reporter, *a); }};
}

}  // namespace cli
