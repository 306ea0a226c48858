// plinth: runs the app headless through a scripted visit and prints what a visitor would see.
#include <iostream>

#include "cli/commands.hpp"
#include "host/register_everything.hpp"
#include "sim/command_line/run_command.hpp"
#include "sim/command_line/scene_listing.hpp"
#include "sim/scenario/scenario.hpp"

#ifndef PLINTH_VERSION
// Used when the build defines no version, so that --version still prints a line.
#define PLINTH_VERSION "unknown"
#endif

namespace {

constexpr const char* about =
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
    "  plinth map --photos site/images --cameras site/cameras --out site.map\n"
    "  plinth locate site.map photo.jpg --width 640 --format json\n"
    "  plinth map-picture maps/fountain.sitemap Fountain --out fountain_map.png\n"
    "  plinth --format json --fps 30 --screen 720x1280\n"
    "  plinth --shots build/storyboard";

// Put together at run time because the scenario syntax and the readable fields come from the
// simulator's own functions, which keeps the help in step with them.
std::string footer() {
  return "\nScenario commands:\n" + std::string(sim::scenario_syntax()) +
         "\n\nReadable fields (expect PATH#Type.field ...; plinth scene NAME shows them):\n" +
         sim::readable_fields_help() +
         "\nExit status: 0 when every expectation held, 1 when one failed, 2 for a scenario "
         "or content error (reported as file:line: message before anything runs; a scene "
         "file other than the start scene's when it loads) or a "
         "transcript that cannot be written.";
}

}  // namespace

// Registration comes first, before the help text is built and before a command can look at the
// content. Parsing then fills the bound options, and only after that are they read and one command
// run.
int main(int argc, char** argv) {
  host::register_everything();

  CLI::App app{about};
  // Zero is allowed because a bare call plays the built-in visit; two commands on one line are
  // refused.
  app.require_subcommand(0, 1);
  // Options of the whole command may also follow a subcommand: plinth run x.scenario --seed 7.
  app.fallthrough();
  app.set_version_flag("--version", std::string("plinth ") + PLINTH_VERSION);
  cli::WholeOptions whole;
  cli::add_whole_options(app, whole);

  std::vector<cli::Command> commands = {
      cli::add_run_command(app),   cli::add_check_command(app),  cli::add_scenes_command(app),
      cli::add_scene_command(app), cli::add_play_command(app),   cli::add_schema_command(app),
      cli::add_map_command(app),   cli::add_locate_command(app), cli::add_map_picture_command(app)};
  // The argument is evaluated before the push, so the help command is handed the list of nine and
  // then joins it as the tenth.
  commands.push_back(cli::add_help_command(app, commands));
  app.footer(footer());

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive as exceptions, with code 0 after printing. The
    // library's other codes are folded into the single bad-input status that the footer documents.
    const int code = app.exit(e);
    return code == 0 ? sim::exit_ok : sim::exit_bad_input;
  }

  const sim::CommandLine cl = whole.read(app);
  sim::Reporter reporter(std::cout, std::cerr, cl.format);
  for (const cli::Command& c : commands) {
    // An App converts to true once it has been parsed, which picks out the subcommand named on the
    // line.
    if (*c.app) return c.run(cl, reporter);
  }
  return sim::run_builtin_visit(cl, std::cout, reporter);
}
