// Scene files: the JSON form of an authored scene, and its loader.
//
// A file holds assets (animation controllers, sound clips), templates and the object tree:
// names, active flags, local transforms, and each object's components with their authored
// settings under the registry's names. References name objects by path from the scene root
// ("Canvas/Play"), templates as "template:Name", components as "Canvas/Play#Button" (the first
// Button there) or "Canvas/Play#Button[1]" (the second).
//
// A file is first checked against the scene file format (scene_format.hpp), which knows every
// component type, setting, value type and range; then it is built, and what names something is
// checked: references, operations, sibling names, required components and buttons that press
// each other in a circle. A file with any fault is refused whole: every error is reported with
// the file and the place in it, and the staging scene it was being built into must be thrown
// away.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.hpp"
#include "loader/json/json_document.hpp"

namespace engine {
class Scene;
}

namespace loader {

/// Larger files are refused before they are read (and larger texts before they are parsed).
inline constexpr std::uintmax_t max_scene_file_bytes = 64u * 1024u * 1024u;

/// What a check of content looks at beyond the file itself.
struct LoadChecks {
  /// The scenes of the build list, in build order: a binding whose operation names a scene
  /// (by name or build index) must name one of them. Null: not checked.
  const std::vector<std::string>* scenes = nullptr;
  /// Where warnings go (an operation that leaves the app bound to anything but a button's
  /// press). Null: not looked for.
  engine::Errors* warnings = nullptr;
  /// Decodes the file of a sound the file names, by the sound's name and authored length, and
  /// says why it cannot be played. Null: sounds are not decoded.
  std::function<engine::Result<void>(std::string_view name, double length)> sound;
};

/// Builds the scene described by `text` into the staging scene `scene`. `file` names the text
/// in messages; the asset paths it holds are relative to `content_folder`. Refuses with every
/// error found; then the scene is incomplete.
engine::Result<void> load_scene_text(std::string_view text, const std::string& file,
                                     engine::Scene& scene,
                                     const std::filesystem::path& content_folder = {},
                                     const LoadChecks& checks = {});

/// Reads and loads a scene file. Without a content folder, the scene file's folder is taken to
/// sit in it (content/scenes/x.scene.json).
engine::Result<void> load_scene_file(const std::filesystem::path& path, engine::Scene& scene,
                                     const std::filesystem::path& content_folder = {},
                                     const LoadChecks& checks = {});

}  // namespace loader
