// The storyboard of a run with shots: FOLDER/index.html shows every picture beside the
// transcript lines of its moment (those written since the shot before), and the contact sheet
// FOLDER/contact.sheet.png shows every picture small, in order, under its name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.hpp"
#include "render/picture.hpp"

namespace sim {

/// The storyboard's own files, beside the shots' NAME.png. A shot name holds no dot, so no shot
/// can take one of these names.
inline constexpr const char* storyboard_page = "index.html";
inline constexpr const char* contact_sheet_file = "contact.sheet.png";

struct StoryboardShot {
  std::string name;
  std::string file;                // the picture, in the storyboard's folder
  std::vector<std::string> lines;  // the transcript of its moment
  const render::Picture* thumbnail = nullptr;
};

struct Storyboard {
  std::string title;
  std::vector<StoryboardShot> shots;
  std::vector<std::string> after;  // transcript lines after the last shot
};

/// Writes the page and the contact sheet into `folder`; refuses when a file cannot be written.
engine::Result<void> write_storyboard(const std::filesystem::path& folder, const Storyboard& board);

/// The contact sheet alone: the thumbnails in rows under their names.
render::Picture contact_sheet(const Storyboard& board);

}  // namespace sim
