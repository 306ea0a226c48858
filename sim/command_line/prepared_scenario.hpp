// A scenario made ready to run: read within its size limit, parsed, its settings merged with
// the command line's (which win), its content read and checked, and the scenario checked
// against that content and its frame rate. Nothing runs until every part of this holds.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "sim/command_line/command_line.hpp"
#include "sim/scenario/scenario.hpp"

namespace sim {

/// The file name the built-in visit's lines are reported under.
inline constexpr const char* builtin_visit_file = "sim/builtin_visit.scenario";

/// The text of a scenario file, or of standard input for "-".
engine::Result<std::string> read_scenario(const std::string& file);

/// Content folders read and checked once each, however many scenarios use them. A run checks
/// the scene it starts in before anything runs; every other scene is checked when it loads.
class ContentCache {
 public:
  struct Content {
    loader::BuildListFile list;
    engine::Errors errors;
    engine::Errors warnings;
    host::ContentCheck checked = host::ContentCheck::build_list;
    bool reported = false;  // its errors have been handed out once already
  };
  /// The content of `folder`, read on first use and checked as far as `check` says.
  Content& get(const std::filesystem::path& folder,
               host::ContentCheck check = host::ContentCheck::start_scene);

 private:
  std::map<std::filesystem::path, std::unique_ptr<Content>> folders_;
};

struct PreparedScenario {
  Scenario scenario;
  host::Options options;
  const loader::BuildListFile* content = nullptr;
};

/// Prepares `text` (the scenario `file`): every error goes to `errors`, and the result is
/// usable only when none did.
std::optional<PreparedScenario> prepare_scenario(std::string_view text, const std::string& file,
                                                 const CommandLine& command_line,
                                                 ContentCache& cache, engine::Errors& errors);

/// The run options the command line asks for alone (no scenario's own), with the content
/// folder found; refused when no content folder is found.
engine::Result<host::Options> options_for(const CommandLine& command_line);

/// The content folder a scenario uses: the command line's, the scenario's own (relative to
/// its file's folder), or the one found by host::find_content_folder; refused when none is
/// found.
engine::Result<std::filesystem::path> content_folder_for(const std::string& file,
                                                         const ScenarioSettings& settings,
                                                         const CommandLine& command_line);

}  // namespace sim
