// Where plinth finds the content when no --content is given: a "content" folder holding a
// build_list.json, in the working folder or one above it, else in the program's folder or one
// above it (a build tree inside the checkout). Nothing is fixed at build time, so a build keeps
// working when its checkout moves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/result.hpp"

namespace host {

struct FoundContent {
  std::filesystem::path folder;
  std::string how;  // "in the working folder", "beside the program (/x/build/dev/sim)"
};

/// The content folder to use; refused with a message naming every place looked at.
engine::Result<FoundContent> find_content_folder();

/// The folder find_content_folder finds, or "content" in the working folder when it finds
/// none (reading it then says what is missing).
std::filesystem::path default_content_folder();

}  // namespace host
