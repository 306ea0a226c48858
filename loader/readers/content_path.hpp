// Paths that content gives for its own files (a scene file in a build list, a picture in a scene,
// a buffer in a model), held inside the folder they are relative to: no absolute path, no ".."
// part, and no link that leads out of the folder once every link on the way is resolved. A
// refusal names the path as written and the rule it breaks, never anything of what lies outside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.hpp"

namespace loader {

/// What the paths are and what they are relative to, for the messages: {"scene files", "the
/// build list's folder"}, {"assets", "the content folder"}.
struct PathRule {
  std::string_view kind;
  std::string_view folder;
};

/// The rule for the pictures, fonts and models that scene files name.
inline constexpr PathRule asset_path_rule{"assets", "the content folder"};

/// Why `path` cannot name a file inside a folder as written, or nothing: it is empty, holds a
/// NUL byte, is absolute or has a ".." part.
std::optional<std::string> unusable_path(std::string_view path, const PathRule& rule);

/// The file `path` names inside `folder`, with its links resolved; refused as unusable_path
/// refuses, or when a link leads out of `folder`. A file that is not there is given as named,
/// for the reader to say so. An empty `folder` is the working folder.
engine::Result<std::filesystem::path> file_inside(const std::filesystem::path& folder,
                                                  std::string_view path, const PathRule& rule);

}  // namespace loader
