// `plinth scenes` and `plinth scene NAME`: what an author writes paths and expectations
// against, without reading JSON: the build list, and a scene's objects by path with their
// components, settings, readable fields (and what their values mean) and operations. Also every
// component type as it is declared, which tests/golden/component_types.txt holds.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "sim/command_line/command_line.hpp"
#include "sim/output/reporter.hpp"

namespace sim {

/// Lists the build list's scenes; returns the exit status.
int list_scenes(const CommandLine& command_line, std::ostream& out, Reporter& reporter);

/// Lists one scene (by name or build index), loaded to the side as authored; returns the exit
/// status.
int list_scene(const std::string& scene, const CommandLine& command_line, std::ostream& out,
               Reporter& reporter);

/// An object authored under an AR location that names a site map, where it stands in the
/// location's frame (the location's own axes, in metres).
struct LocatedObject {
  std::string path;
  std::string site_map;  // the location's, relative to the content folder
  engine::Vec3 position{0.0f};
};

/// The objects right under each site-mapped AR location of a scene (by name or build index), as
/// authored; none after reporting why.
std::optional<std::vector<LocatedObject>> located_objects(const std::string& scene,
                                                          const CommandLine& command_line,
                                                          Reporter& reporter);

/// Every registered component type, by name: its settings in declaration order with their types,
/// defaults and headings, its readable fields with a fresh component's values, its operations and
/// the components it needs on its object.
std::string list_component_types();

/// The readable fields of every component type and what their values mean, for --help.
std::string readable_fields_help();

}  // namespace sim
