// The build list file: which scene files the app has, in build order (index 0 first), under
// which names. Scene file paths, and the asset paths that scene files hold, are relative to the
// build list file's folder: the content folder.
//
//   { "scenes": [ { "name": "Home", "file": "scenes/home.scene.json" }, ... ] }
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.hpp"

namespace engine {
class World;
}

namespace loader {

/// Larger build lists are refused before they are read.
inline constexpr std::uintmax_t max_build_list_bytes = 16u * 1024u * 1024u;

struct BuildListFile {
  struct Entry {
    std::string name;
    std::filesystem::path file;  // resolved against the build list's folder
  };
  std::filesystem::path path;
  std::vector<Entry> scenes;
};

/// Reads a build list file. Errors name the file and the place in it. Scene names must be
/// usable by name (not empty, not a number, no control character); scene files are relative
/// paths that stay inside the build list's folder; the list names at least one scene.
engine::Result<BuildListFile> read_build_list(const std::filesystem::path& path);

/// Fills the world's build list. Each scene file is read when its scene is loaded; a file
/// refused then is logged (every error, then the loader's line), handed to `refused` if set,
/// and the current scene stays.
void install_build_list(engine::World& world, const BuildListFile& list,
                        std::function<void(const engine::Errors&)> refused = {});

/// Builds every scene of the list to the side, without running it, and returns every error:
/// those of each file, and bindings that name a scene the list does not have. Warnings, if
/// asked for, go to `warnings`. With `sound`, every sound the files name is decoded by it
/// (LoadChecks::sound).
engine::Errors check_scene_files(
    const BuildListFile& list, engine::Errors* warnings = nullptr,
    std::function<engine::Result<void>(std::string_view name, double length)> sound = {});

/// The names of the list's scenes, in build order.
std::vector<std::string> scene_names(const BuildListFile& list);

}  // namespace loader
