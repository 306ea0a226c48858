// A simulator session: the registry filled with every component type, a world set up from the
// run's options, and the app's build list read from a content folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/build_list_file.hpp"
#include "content/load_error.hpp"
#include "engine/core/world.hpp"
#include "sim/content_folder.hpp"

namespace sim {

struct Options {
  std::filesystem::path content;  // folder holding build_list.json
  double fps = 60.0;
  float screen_width = 1080.0f;
  float screen_height = 1920.0f;
  std::uint32_t seed = 1;
  bool open_urls = false;  // hand URLs to the desktop's opener for real
};

/// Registers the component types of the engine, the tracking service and the app, and the
/// scene file parsers for the engine's own setting types. Safe to call more than once.
void register_everything();

/// Reads the build list and checks every scene file of it, without running anything.
/// Warnings, if asked for, go to `warnings`.
content::LoadErrors check_content(const std::filesystem::path& folder, content::BuildListFile& list,
                                  content::LoadErrors* warnings = nullptr);

/// A world configured by `options` with the build list installed, not yet started. Scene files
/// refused when a load reads them go to `refused`.
std::unique_ptr<engine::World> make_world(
    const Options& options, const content::BuildListFile& list,
    std::function<void(const content::LoadErrors&)> refused = {});

}  // namespace sim
