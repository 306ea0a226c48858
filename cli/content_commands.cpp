// The commands that read the content without running a visit: check, scenes, scene, schema.
#include <iostream>
#include <memory>

#include "cli/commands.hpp"
#include "engine/core/registry.hpp"
#include "loader/format/scene_schema.hpp"
#include "sim/command_line/check_command.hpp"
#include "sim/command_line/run_command.hpp"
#include "sim/command_line/scene_listing.hpp"

namespace cli {

Command add_check_command(CLI::App& app) {
  // Shared, because parsing fills the list after this function has returned: the option is bound
  // to the vector itself, and the copy of the pointer in the returned callable keeps it alive
  // until the command has run.
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* check = app.add_subcommand(
      "check", "check scene files, build lists and scenarios without running them");
  check->add_option("FILE", *files, "*.json scene files, build_list.json, or scenarios")
      ->required();
  return {check, [files](sim::CommandLine cl, sim::Reporter& reporter) {
            return sim::check_command(*files, cl, reporter);
          }};
}

Command add_scenes_command(CLI::App& app) {
  CLI::App* scenes = app.add_subcommand("scenes", "list the build list's scenes");
  // Takes no options of its own, so the callable captures nothing and works from the whole
  // command's settings.
  return {scenes, [](sim::CommandLine cl, sim::Reporter& reporter) {
            return sim::list_scenes(cl, std::cout, reporter);
          }};
}

Command add_scene_command(CLI::App& app) {
  auto name = std::make_shared<std::string>();
  CLI::App* scene = app.add_subcommand(
      "scene",
      "list a scene's objects by path, with their components, settings, readable "
      "fields and operations");
  scene->add_option("NAME", *name, "a scene's name or build index")->required();
  // The name is read when the command runs, not here, where it is still empty.
  return {scene, [name](sim::CommandLine cl, sim::Reporter& reporter) {
            return sim::list_scene(*name, cl, std::cout, reporter);
          }};
}

Command add_schema_command(CLI::App& app) {
  CLI::App* schema = app.add_subcommand(
      "schema", "print the JSON Schema of scene files (content/scene.schema.json is this output)");
  // Both parameters go unused: the schema is built from the shared registry alone, which must have
  // been filled before this runs. The main program does that before it adds the commands.
  return {schema, [](sim::CommandLine, sim::Reporter&) {
            std::cout << loader::scene_schema(engine::Registry::shared()).dump(2) << '\n';
            return sim::exit_ok;
          }};
}

}  // namespace cli
