// The build list file: which scene files the app has, in build order (index 0 first), under
// which names. Scene file paths, and the asset paths that scene files hold, are relative to the
// build list file's folder: the content folder.
//
//   { "scenes": [ { "name": "Home", "file": "scenes/home.scene.json" }, ... ] }
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/load_error.hpp"

namespace engine {
class World;
}

namespace content {

struct BuildListFile {
  struct Entry {
    std::string name;
    std::filesystem::path file;  // resolved against the build list's folder
  };
  std::filesystem::path path;
  std::vector<Entry> scenes;
};

/// Reads a build list file. Errors name the file and the place in it.
LoadErrors read_build_list(const std::filesystem::path& path, BuildListFile& out);

/// Fills the world's build list. Each scene file is read when its scene is loaded; a file
/// refused then is logged (every error, then the loader's line) and the current scene stays.
void install_build_list(engine::World& world, const BuildListFile& list);

/// Builds every scene of the list to the side, without running it, and returns every error.
LoadErrors check_scene_files(const BuildListFile& list);

}  // namespace content
