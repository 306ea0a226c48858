/*
 * Looks for the content folder when none is named: first in the working folder, then from the
 * program's own folder upwards. The first folder that holds content/build_list.json wins, and the
 * result says where it was found, or the caller's string says why nothing was.
 */
#include "sim/content_folder.hpp"

#include <fmt/format.h>

#include <system_error>

namespace sim {

namespace {

// The error_code overload makes a folder that cannot be examined count as one without content
// instead of throwing.
bool holds_content(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::exists(folder / "content" / "build_list.json", ec);
}

}  // namespace

std::optional<FoundContent> find_content_folder(std::string& why) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!ec && holds_content(here)) return FoundContent{here / "content", "in the working folder"};
  // The program's own folder and the folders above it: a build tree inside the checkout.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    int levels = 0;
    // For /a/build/sim/plinth this tries /a/build/sim, /a/build, /a and then the root, eight
    // folders at most.
    for (std::filesystem::path p = program.parent_path(); !p.empty() && levels < 8;
         p = p.parent_path(), ++levels) {
      if (holds_content(p))
        return FoundContent{p / "content",
                            fmt::format("above the program ({})", program.generic_string())};
      // The parent of the root is the root itself, so the walk has to end here rather than test it
      // again.
      if (p == p.root_path()) break;
    }
  }
  why = fmt::format(
      "no content folder found: looked for content/build_list.json in the working folder ({}){}; "
      "give the folder with --content DIR",
      here.generic_string(),
      program.empty() ? std::string()
                      : fmt::format(" and above the program ({})", program.generic_string()));
  return std::nullopt;
}

// Drops the reason and falls back to a relative "content", so the returned path need not exist.
std::filesystem::path default_content_folder() {
  std::string why;
  const auto found = find_content_folder(why);
  return found ? found->folder : std::filesystem::path("content");
}

}  // namespace sim
