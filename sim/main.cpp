// plinth: runs the app headless through a scripted visit and prints what a visitor would see.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "content/scene_schema.hpp"
#include "engine/core/registry.hpp"
#include "sim/check_command.hpp"
#include "sim/command_line.hpp"
#include "sim/limits.hpp"
#include "sim/prepared_scenario.hpp"
#include "sim/reporter.hpp"
#include "sim/run_command.hpp"
#include "sim/scenario.hpp"
#include "sim/scenario_numbers.hpp"
#include "sim/scene_listing.hpp"
#include "sim/session.hpp"
#include "sim/shot_taker.hpp"
#include "sim/storyboard.hpp"
#ifdef PLINTH_DESKTOP
#include "desktop/play.hpp"
#endif

#ifndef PLINTH_VERSION
// Used when the build passes no version, so that --version still has something to print.
#define PLINTH_VERSION "unknown"
#endif

namespace {

// The options of `plinth play` beyond those of the whole command.
struct PlayArguments {
  std::string scene;
  // Zero means "not given". The range check refuses a typed 0, so the two cannot be confused.
  float scale = 0.0f;
  // Zero again means "not given"; run_play then uses the simulation's own frame rate.
  double max_fps = 0.0;
  std::string record;
  std::string replay;
  std::string transcript;
  bool inspector = false;
  std::string inspect;
  bool keep_urls = false;
};

// The options are bound to the fields of the argument struct by reference, so that struct must
// outlive the parsing. The checks run on values that are typed, not on the defaults.
CLI::App* add_play_command(CLI::App& app, PlayArguments& a) {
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

// Resolves the options of the whole command first, so a mistake in them is reported the same way
// with or without a desktop window. A build without the window still has the command, but ends it
// with a message and the bad-input status.
int run_play(const sim::CommandLine& cl, sim::Reporter& reporter, const PlayArguments& a) {
  std::string why;
  const auto resolved = sim::options_for(cl, why);
  if (!resolved) {
    reporter.message(why);
    return sim::exit_bad_input;
  }
  const sim::Options& options = *resolved;
  const sim::Format format = cl.format;
  // An empty string tells the window that no folder for shots was given.
  const std::string shots = cl.shots ? cl.shots->string() : std::string();
#ifdef PLINTH_DESKTOP
  desktop::PlayOptions p;
  p.sim = options;
  p.format = format;
  p.scene = a.scene;
  p.scale = a.scale;
  p.max_fps = a.max_fps > 0.0 ? a.max_fps : options.fps;
  p.record = a.record;
  p.replay = a.replay;
  p.transcript = a.transcript;
  p.shots = shots;
  p.inspector = a.inspector;
  p.inspect = a.inspect;
  // The flag is phrased the other way round: play opens URLs unless --keep-urls is set.
  p.open_urls = !a.keep_urls;
  return desktop::play(p);
#else
  (void)options;
  (void)format;
  (void)shots;
  (void)a;
  reporter.message("play: this build has no desktop window (configured with PLINTH_DESKTOP=OFF)");
  return sim::exit_bad_input;
#endif
}

}  // namespace

// Works in a fixed order: register the types, declare the options, parse, copy what was given into
// the command line struct, then hand over to one command, whose result becomes the exit status.
int main(int argc, char** argv) {
  // Must come first: the help footer below already reads the component types from the registry
  // while the options are being set up, and so does the schema command later.
  sim::register_everything();

  CLI::App app{
      "plinth runs the sculpture app headless through a scripted visit and prints, in order, what "
      "a visitor would see and hear.\n\n"
      "With no command it runs the built-in visit.\n\n"
      "Examples:\n"
      "  plinth\n"
      "  plinth run tests/scenarios/tracking_loss.scenario --seed 7\n"
      "  plinth run tests/scenarios/*.scenario --quiet\n"
      "  plinth check content/build_list.json tests/scenarios/*.scenario\n"
      "  plinth scene OldHarbour\n"
      "  plinth play --record found_a_bug.scenario\n"
      "  plinth --format json --fps 30 --screen 720x1280\n"
      "  plinth --shots build/storyboard"};
  // At most one command can be given, so the order of the tests at the end does not matter. None
  // at all is allowed and leads to the built-in visit.
  app.require_subcommand(0, 1);
  // Options of the whole command may also follow a subcommand: plinth run x.scenario --seed 7.
  app.fallthrough();
  app.set_version_flag("--version", std::string("plinth ") + PLINTH_VERSION);

  sim::CommandLine cl;
  std::string content;
  // These locals only receive parsed values. The 0 here is not the default frame rate and never
  // gets into the command line struct unless --fps was given.
  double fps = 0.0;
  std::string screen;
  std::uint32_t seed = 0;
  std::string format_name = "text";
  bool quiet = false;
  bool verbose = false;
  app.add_option("--content", content,
                 "content folder holding build_list.json (default: the "
                 "content folder in the working folder or above the program)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--fps", fps, "simulated frames per second, 1 to 1000 (default 60)")
      ->check([](const std::string& s) -> std::string {
        // Read as a scenario's fps line reads it: a finite decimal, never hex, nan or inf.
        const auto v = sim::read_number(s);
        // For CLI11 an empty string accepts the value, and any other text is the error shown to
        // the user. Both limits are themselves allowed.
        if (v && *v >= sim::limits::min_fps && *v <= sim::limits::max_fps) return "";
        return fmt::format("expected a number of frames per second from {} to {}, not \"{}\"",
                           sim::limits::min_fps, sim::limits::max_fps, s);
      });
  app.add_option("--screen", screen, "screen size in pixels, WIDTHxHEIGHT (default 1080x1920)")
      ->check([](const std::string& s) -> std::string {
        // The check only needs to know whether the text parses, so the numbers are dropped here
        // and read again after parsing.
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        if (sim::parse_screen(s, w, h)) return "";
        return fmt::format(
            "expected WIDTHxHEIGHT in pixels from 1 to {}, e.g. 1080x1920, not "
            "\"{}\"",
            sim::limits::max_screen_side, s);
      });
  app.add_option("--seed", seed, "seed of the random generator (default 1)");
  // The transform replaces the typed text with the listed spelling, so "JSON" arrives as "json"
  // and the exact comparison further down holds. The default shown in the help is taken from
  // format_name, which must therefore be set before this call.
  app.add_option("--format", format_name, "transcript format: text or json (JSON lines)")
      ->capture_default_str()
      ->transform(CLI::IsMember({"text", "json"}, CLI::ignore_case));
  app.add_flag("--open-urls", cl.open_urls,
               "hand URLs to the desktop's opener for real (xdg-open)");
  std::string shots_folder;
  app.add_option(
         "--shots", shots_folder,
         "write each `shot NAME` of the scenario as DIR/NAME.png, drawn headless, with "
         "the storyboard DIR/index.html and the contact sheet DIR/contact.sheet.png (for play: "
         "where its shots go, those of P included; P alone writes to .)")
      ->check([](const std::string& s) -> std::string {
        // An empty folder name is refused here because an empty string later stands for "no
        // --shots given".
        return s.empty() ? "expected the folder the pictures go to, not an empty name" : "";
      });

  std::vector<std::string> run_files;
  CLI::App* run = app.add_subcommand("run", "run scenario files in turn (- reads standard input)");
  run->add_option("SCENARIO", run_files, "the scenarios to run")->required();
  run->add_flag("--fail-fast", cl.fail_fast, "stop at the first failure");
  run->add_flag("--quiet,-q", quiet, "write failures and the summary only");
  run->add_flag("--verbose,-v", verbose,
                "also write every scenario line as it runs and every expectation that holds");

  std::vector<std::string> check_list;
  CLI::App* check = app.add_subcommand(
      "check", "check scene files, build lists and scenarios without running them");
  check->add_option("FILE", check_list, "*.json scene files, build_list.json, or scenarios")
      ->required();

  CLI::App* scenes = app.add_subcommand("scenes", "list the build list's scenes");
  std::string scene_name;
  CLI::App* scene = app.add_subcommand(
      "scene",
      "list a scene's objects by path, with their components, settings, readable "
      "fields and operations");
  scene->add_option("NAME", scene_name, "a scene's name or build index")->required();
  PlayArguments play_args;
  CLI::App* play = add_play_command(app, play_args);

  CLI::App* schema = app.add_subcommand(
      "schema", "print the JSON Schema of scene files (content/scene.schema.json is this output)");

  std::string help_topic;
  CLI::App* help = app.add_subcommand("help", "print the help of plinth or of one command");
  help->add_option("COMMAND", help_topic, "run, check, scenes, scene, play or schema");

  app.footer("\nScenario commands:\n" + std::string(sim::scenario_syntax()) +
             "\n\nReadable fields (expect PATH#Type.field ...; plinth scene NAME shows them):\n" +
             sim::readable_fields_help() +
             "\nExit status: 0 when every expectation held, 1 when one failed, 2 for a scenario "
             "or content error (reported as file:line: message before anything runs) or a "
             "transcript that cannot be written.");

  // CLI11 also reports --help and --version by throwing, so reaching the handler does not by
  // itself mean a mistake.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // This prints the help, the version or the error and returns 0 for the first two. CLI11's
    // various error codes are all folded into the one bad-input status that the footer promises.
    const int code = app.exit(e);
    return code == 0 ? sim::exit_ok : sim::exit_bad_input;
  }

  // Only options that were given are copied, so the code that reads the struct can tell a missing
  // option from one that was set.
  if (!content.empty()) cl.content = content;
  if (!shots_folder.empty()) cl.shots = shots_folder;
  if (app.count("--fps") > 0) cl.fps = fps;
  // A seed of 0 is a value like any other, so the parser is asked whether the option was present:
  // --seed 0 sets the seed, leaving it out does not.
  if (app.count("--seed") > 0) cl.seed = seed;
  if (!screen.empty()) {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    // The result can be ignored because the option's check accepted this same text. "720x1280"
    // gives a width of 720 and a height of 1280.
    sim::parse_screen(screen, w, h);
    cl.screen_width = w;
    cl.screen_height = h;
  }
  cl.format = format_name == "json" ? sim::Format::json : sim::Format::text;
  // Quiet wins when both flags are given. They belong to run, so the other commands work with
  // normal detail.
  cl.detail = quiet ? sim::Detail::quiet : verbose ? sim::Detail::verbose : sim::Detail::normal;
  // Created only now because it takes the format, which is not known before parsing.
  sim::Reporter reporter(std::cout, std::cerr, cl.format);

  // A subcommand tests true once it was parsed. Help is answered first, without touching any
  // content.
  if (*help) {
    if (help_topic.empty()) {
      std::cout << app.help();
      return sim::exit_ok;
    }
    // The topic must match a command's name exactly; the loop prints that command's own help, not
    // the general one.
    for (CLI::App* sub : {run, check, scenes, scene, play, schema}) {
      if (sub->get_name() == help_topic) {
        std::cout << sub->help();
        return sim::exit_ok;
      }
    }
    reporter.message(
        fmt::format("there is no command \"{}\" (run, check, scenes, scene, schema)", help_topic));
    return sim::exit_bad_input;
  }
  // The schema is built from the registered types alone, so it needs no content folder.
  if (*schema) {
    std::cout << content::scene_schema(engine::Registry::shared()).dump(2) << '\n';
    return sim::exit_ok;
  }
  if (*check) return sim::check_command(check_list, cl, reporter);
  if (*scenes) return sim::list_scenes(cl, std::cout, reporter);
  if (*scene) return sim::list_scene(scene_name, cl, std::cout, reporter);
  if (*play) return run_play(cl, reporter, play_args);
  if (*run) return sim::run_command(run_files, cl, std::cout, reporter);
  // Reached when no command was given.
  return sim::run_builtin_visit(cl, std::cout, reporter);
}
