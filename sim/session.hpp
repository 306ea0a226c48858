// A simulator session: the registry filled with every component type, a world set up from the
// command line's options, and the app's build list read from a content folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "content/build_list_file.hpp"
#include "content/load_error.hpp"
#include "engine/core/world.hpp"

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

/// The content folder plinth uses when none is given.
std::filesystem::path default_content_folder();

/// Reads the build list and checks every scene file of it, without running anything.
content::LoadErrors check_content(const std::filesystem::path& folder,
                                  content::BuildListFile& list);

/// A world configured by `options` with the build list installed, not yet started.
std::unique_ptr<engine::World> make_world(const Options& options,
                                          const content::BuildListFile& list);

}  // namespace sim
