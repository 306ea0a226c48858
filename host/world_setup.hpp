// What every host does to start the app: a world set up from the run's options with the app's
// build list installed, and the content checked before anything runs. The simulator, the
// window, the page, the benchmarks and the fuzz targets all start the app through here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"
#include "engine/core/world.hpp"
#include "loader/build_list_file.hpp"

namespace host {

struct Options {
  std::filesystem::path content;  // folder holding build_list.json
  double fps = 60.0;
  float screen_width = 1080.0f;
  float screen_height = 1920.0f;
  std::uint32_t seed = 1;
  bool open_urls = false;  // hand URLs to the desktop's opener for real
};

/// The check of the sounds that the scene files of the content `folder` name
/// (loader::LoadChecks::sound): each sound's file in assets/sounds is decoded as a player would
/// decode it, once for the longest length named; a sound with no file is no fault (it sounds as
/// a tone).
std::function<engine::Result<void>(std::string_view name, double length)> sound_check(
    const std::filesystem::path& folder);

/// Reads the build list and checks every scene file of it, and the sounds they name, without
/// running anything.
/// Warnings, if asked for, go to `warnings`.
engine::Errors check_content(const std::filesystem::path& folder, loader::BuildListFile& list,
                             engine::Errors* warnings = nullptr);

/// Which scene files a command checks before it runs anything: none (it reads the build list
/// only), the one the app starts in, or all of them.
enum class ContentCheck { build_list, start_scene, every_scene };

/// Reads the build list and checks the scene files `check` names, decoding only the assets
/// those scenes use. A scene left unchecked is checked when it loads, with the same checks.
engine::Errors read_content(const std::filesystem::path& folder, loader::BuildListFile& list,
                            ContentCheck check, engine::Errors* warnings = nullptr);

/// A world configured by `options` with the build list installed, not yet started. A scene file
/// is read and checked when its scene loads (its bindings against the list's scenes, as
/// check_content does); one refused then goes to `refused`.
std::unique_ptr<engine::World> make_world(const Options& options, const loader::BuildListFile& list,
                                          std::function<void(const engine::Errors&)> refused = {});

}  // namespace host
