#include "sim/command_line/check_command.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "loader/scene_file.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/command_line/run_command.hpp"

namespace sim {

namespace {

// The scenes of the build list of the content folder that holds the scene file's folder, or
// none when there is no such list or it is refused (then the file is checked on its own).
std::vector<std::string> build_list_beside(const std::filesystem::path& scene_file) {
  const std::filesystem::path list_file =
      scene_file.parent_path().parent_path() / "build_list.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(list_file, ec)) return {};
  auto list = loader::read_build_list(list_file);
  if (!list) return {};
  return loader::scene_names(*list);
}

}  // namespace

int check_command(const std::vector<std::string>& files, const CommandLine& command_line,
                  Reporter& reporter) {
  ContentCache cache;
  int failed = 0;
  int errors_seen = 0;
  int warnings_seen = 0;
  for (const std::string& f : files) {
    engine::Errors errors;
    engine::Errors warnings;
    if (f.ends_with("build_list.json")) {
      if (auto list = loader::read_build_list(f))
        errors = loader::check_scene_files(*list, &warnings,
                                           host::sound_check(list->path.parent_path()));
      else
        errors = list.errors();
    } else if (f.ends_with(".json")) {
      engine::World scratch;
      engine::Scene scene(scratch, f, 0);
      loader::LoadChecks checks;
      checks.warnings = &warnings;
      // A scene file in a content folder (content/scenes/x.scene.json) is checked against that
      // folder's build list, as it is when the list is checked: its bindings name its scenes.
      const std::vector<std::string> scenes = build_list_beside(f);
      if (!scenes.empty()) checks.scenes = &scenes;
      checks.sound = host::sound_check(std::filesystem::path(f).parent_path().parent_path());
      if (auto loaded = loader::load_scene_file(f, scene, {}, checks); !loaded)
        errors = loaded.errors();
    } else {
      if (auto text = read_scenario(f); !text) {
        errors.push_back({f, "", text.error().message});
      } else if (auto p = prepare_scenario(*text, f, command_line, cache, errors)) {
        ContentCache::Content& content = cache.get(p->options.content);
        warnings = content.warnings;
        content.warnings.clear();  // said once, for the first scenario that uses it
      }
    }
    reporter.errors(errors);
    reporter.warnings(warnings);
    errors_seen += static_cast<int>(errors.size());
    warnings_seen += static_cast<int>(warnings.size());
    if (errors.empty())
      reporter.ok(f);
    else
      ++failed;
  }
  reporter.checked(static_cast<int>(files.size()), errors_seen, warnings_seen);
  return failed == 0 ? exit_ok : exit_bad_input;
}

}  // namespace sim
