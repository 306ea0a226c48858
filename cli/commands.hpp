// The commands of the plinth program, one function each: it adds its subcommand and options to
// the command line and returns what runs the command once the line is parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "sim/command_line/command_line.hpp"
#include "sim/output/reporter.hpp"

namespace cli {

/// One subcommand. `run` is called after parsing when the line named it; it takes the whole
/// command's settings by value, for the subcommand to add its own.
struct Command {
  CLI::App* app = nullptr;
  std::function<int(sim::CommandLine, sim::Reporter&)> run;
};

/// The options every command takes (--content, --fps, --screen, --seed, --format, --open-urls,
/// --shots); `read` turns what was given into the run's settings after parsing.
struct WholeOptions {
  std::string content;
  double fps = 0.0;
  std::string screen;
  std::uint32_t seed = 0;
  std::string format = "text";
  bool open_urls = false;
  std::string shots;

  sim::CommandLine read(const CLI::App& app) const;
};
void add_whole_options(CLI::App& app, WholeOptions& options);

Command add_run_command(CLI::App& app);
Command add_check_command(CLI::App& app);
Command add_scenes_command(CLI::App& app);
Command add_scene_command(CLI::App& app);
Command add_schema_command(CLI::App& app);
Command add_play_command(CLI::App& app);
/// `map` and `locate`: site maps and the visual localiser (refused in a build without them).
Command add_map_command(CLI::App& app);
Command add_locate_command(CLI::App& app);
/// `map-picture`: a site map from above with a location scene's objects on it.
Command add_map_picture_command(CLI::App& app);
/// `help [COMMAND]`: the whole help, or that of one of `commands` (itself included).
Command add_help_command(CLI::App& app, const std::vector<Command>& commands);

}  // namespace cli
