#include "sim/command_line/check_command.hpp"

#include "engine/core/scene.hpp"
#include "engine/core/world.hpp"
#include "loader/build_list_file.hpp"
#include "loader/scene_file.hpp"
#include "sim/command_line/prepared_scenario.hpp"
#include "sim/command_line/run_command.hpp"

namespace sim {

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
        errors = loader::check_scene_files(*list, &warnings);
      else
        errors = list.errors();
    } else if (f.ends_with(".json")) {
      engine::World scratch;
      engine::Scene scene(scratch, f, 0);
      loader::LoadChecks checks;
      checks.warnings = &warnings;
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
