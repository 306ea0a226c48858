// What the generator reads from the scene files: the sculptures' animation controllers (clip
// names and lengths), the sound clips with their lengths, and the map's pins. Names, order and
// numbers come straight from the files; nothing here knows a particular scene.
#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct AuthoredClip {
  std::string name;
  float length = 0.0f;  // seconds, as the scene file writes it (read as a 32-bit float)
};

struct AuthoredSculpture {
  std::string name;   // the controller's name: the model is models/<name>.glb
  std::string scene;  // file name of the scene that authors it
  std::vector<AuthoredClip> clips;
  std::vector<std::string> rest;  // names of the controller's rest states
};

struct AuthoredSound {
  std::string name;
  std::string scene;
  float length = 0.0f;
};

/// A pin of the map image, in the map image's own units (origin bottom-left, y up).
struct MapPin {
  std::string name;     // the pin's object name, e.g. "PinOldHarbour"
  glm::vec2 tip{0.0f};  // bottom centre of the pin's rect: the point it shows
};

struct AuthoredMap {
  glm::vec2 size{0.0f};  // the map image's rect size
  std::vector<MapPin> pins;
};

struct AuthoredContent {
  std::vector<AuthoredSculpture> sculptures;  // by name
  std::vector<AuthoredSound> sounds;          // by name
  std::optional<AuthoredMap> map;             // the first scene with an object named MapImage
  // Still pieces: models a scene's Model component names (assets/models/NAME.glb) that no
  // controller animates, such as the gallery's stage; by name, without clips.
  std::vector<AuthoredSculpture> still;
};

/// Reads every *.scene.json of `scenes_dir`, in file name order. A file that cannot be read or
/// parsed, or a name authored twice with different contents, is an error: nullopt, with the
/// reason in `error`.
std::optional<AuthoredContent> read_authored_content(const std::filesystem::path& scenes_dir,
                                                     std::string& error);

}  // namespace assetgen
