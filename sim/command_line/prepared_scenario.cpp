/*
 * Turns scenario text into something that can run: parsed, its settings settled, its content
 * folder chosen and read, and its commands checked against that content. Each stage needs the one
 * before it, so preparation stops at the first stage that fails and leaves that stage's errors
 * with the caller. Content is read through a cache shared between scenarios, and a prepared
 * scenario points into that cache instead of holding a copy.
 */
#include "sim/command_line/prepared_scenario.hpp"

#include <fmt/format.h>

#include <iostream>

#include "host/content_folder.hpp"
#include "loader/readers/text_file.hpp"
#include "sim/command_line/camera_photos.hpp"
#include "sim/scenario/limits.hpp"
#include "sim/scenario/scenario_check.hpp"

namespace sim {

engine::Result<std::string> read_scenario(const std::string& file) {
  if (file == "-") return loader::read_text_stream(std::cin, limits::scenario_bytes, "scenarios");
  return loader::read_text_file(file, limits::scenario_bytes, "scenarios");
}

ContentCache::Content& ContentCache::get(const std::filesystem::path& folder,
                                         host::ContentCheck check) {
  // The key is the path as it is spelt, so `content` and `./content` are read as two folders.
  auto& slot = folders_[folder];
  // A deeper check than the one already made reads the folder afresh. That destroys the old entry,
  // so references and pointers to it, such as PreparedScenario::content, end there; asking for the
  // same depth or less keeps them good.
  if (!slot || slot->checked < check) {
    slot = std::make_unique<Content>();
    slot->errors = host::read_content(folder, slot->list, check, &slot->warnings);
    slot->checked = check;
  }
  return *slot;
}

engine::Result<std::filesystem::path> content_folder_for(const std::string& file,
                                                         const ScenarioSettings& settings,
                                                         const CommandLine& command_line) {
  if (command_line.content) return *command_line.content;
  if (settings.content) {
    const std::filesystem::path p(*settings.content);
    // Standard input and the built-in visit have no folder of their own, so their relative paths
    // stay relative to the working directory. For `visits/a.scenario`, `../content` becomes
    // `visits/../content`.
    const bool beside_file = file != "-" && file != builtin_visit_file;
    return p.is_absolute() || !beside_file ? p : std::filesystem::path(file).parent_path() / p;
  }
  auto found = host::find_content_folder();
  if (!found) return found.failure();
  return found->folder;
}

engine::Result<host::Options> options_for(const CommandLine& command_line) {
  host::Options o;
  // Empty settings leave just two sources for the folder: the command line, or the search.
  const auto folder = content_folder_for("", ScenarioSettings{}, command_line);
  if (!folder) return folder.failure();
  o.content = *folder;
  o.open_urls = command_line.open_urls;
  o.seed = command_line.seed.value_or(o.seed);
  o.fps = command_line.fps.value_or(o.fps);
  // The height is read whenever the width is set, so the two must be given together.
  if (command_line.screen_width) {
    o.screen_width = static_cast<float>(*command_line.screen_width);
    o.screen_height = static_cast<float>(*command_line.screen_height);
  }
  return o;
}

std::optional<PreparedScenario> prepare_scenario(std::string_view text, const std::string& file,
                                                 const CommandLine& command_line,
                                                 ContentCache& cache, engine::Errors& errors) {
  auto parsed = parse_scenario(text, file);
  if (!parsed) {
    errors.insert(errors.end(), parsed.errors().begin(), parsed.errors().end());
    return std::nullopt;
  }
  PreparedScenario p;
  p.scenario = std::move(parsed).value();
  // Done before the content is read, so a build that cannot show photos refuses without that work.
  if (auto camera = check_camera_lines(p.scenario); !camera) {
    errors.push_back(camera.error());
    return std::nullopt;
  }
  const ScenarioSettings& s = p.scenario.settings;
  host::Options& o = p.options;
  o.open_urls = command_line.open_urls;
  // The command line wins over the scenario, and the scenario over the default: with 30 fps on the
  // command line and 60 in the file, the run uses 30.
  o.seed = command_line.seed.value_or(s.seed.value_or(o.seed));
  o.fps = command_line.fps.value_or(s.fps.value_or(o.fps));
  if (command_line.screen_width) {
    o.screen_width = static_cast<float>(*command_line.screen_width);
    o.screen_height = static_cast<float>(*command_line.screen_height);
  } else if (s.screen_width) {
    o.screen_width = static_cast<float>(*s.screen_width);
    o.screen_height = static_cast<float>(*s.screen_height);
  }
  const auto folder = content_folder_for(file, s, command_line);
  if (!folder) {
    errors.push_back({file, "", folder.error().message});
    return std::nullopt;
  }
  o.content = *folder;
  ContentCache::Content& content = cache.get(*folder);
  if (!content.errors.empty()) {
    // Each scenario that names the folder is told where; the folder's own faults, once.
    if (!content.reported)
      errors.insert(errors.end(), content.errors.begin(), content.errors.end());
    if (!command_line.content && s.content)
      errors.push_back(
          {file, "",
           fmt::format("the content folder {} named here is refused", folder->generic_string()),
           s.content_line, s.content_column});
    if (content.reported) return std::nullopt;
    content.reported = true;
    if (!command_line.content && !s.content)
      errors.push_back({file, "",
                        fmt::format("the content folder {} was found by itself; give another "
                                    "with --content DIR",
                                    folder->generic_string())});
    return std::nullopt;
  }
  // Points into the cache, which must therefore outlive the prepared scenario.
  p.content = &content.list;
  // The checker gets the length of a frame in seconds, not the rate: 50 fps gives 0.02.
  CheckTarget target{loader::scene_names(content.list), 1.0 / o.fps};
  target.screen_width = static_cast<std::uint32_t>(o.screen_width);
  target.screen_height = static_cast<std::uint32_t>(o.screen_height);
  engine::Errors found = check_scenario(p.scenario, target);
  if (!found.empty()) {
    errors.insert(errors.end(), found.begin(), found.end());
    return std::nullopt;
  }
  return p;
}

}  // namespace sim
