// The whole set of generated assets, made in memory from the authored content, and the ways to
// put it on disk or hold it against what is there. Generation is a pure function of the scene
// files: no clock, no environment, a fixed seed wherever something varies.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content/tools/asset_generator/authored_content.hpp"
#include "content/tools/asset_generator/generated_file.hpp"

namespace assetgen {

/// Models, pictures and sounds, then the README that lists them, in a fixed order.
std::vector<GeneratedFile> generate_assets(const AuthoredContent& content);

/// Writes every file under `out_dir` and removes the files of models/, images/ and sounds/
/// that the set no longer holds. False on the first failure, with the reason in `error`.
bool write_assets(const std::vector<GeneratedFile>& files, const std::filesystem::path& out_dir,
                  std::string& error);

/// What differs between the set and `dir`: a line per file that is missing, changed, or on disk
/// under models/, images/ or sounds/ without being generated. Empty when they match.
std::vector<std::string> compare_assets(const std::vector<GeneratedFile>& files,
                                        const std::filesystem::path& dir);

/// Debug pictures of each model's poses, one <Name>.png per sculpture.
std::vector<GeneratedFile> model_previews(const AuthoredContent& content);

}  // namespace assetgen
