#include "host/content_folder.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace host {

namespace {

bool holds_content(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::exists(folder / "content" / "build_list.json", ec);
}

// `start` and the folders above it, at most `levels` of them, nearest first: the first that holds
// content/build_list.json.
std::optional<std::filesystem::path> above(const std::filesystem::path& start, int levels) {
  std::filesystem::path p = start;
  for (int i = 0; i <= levels && !p.empty(); ++i) {
    if (holds_content(p)) return p / "content";
    if (p == p.root_path()) break;
    p = p.parent_path();
  }
  return std::nullopt;
}

// The program's own file. Under node the process is node itself: the runner names the script
// in PLINTH_PROGRAM (cmake/web/node_environment.js), so that both builds look in the same places.
std::filesystem::path program_file() {
#ifdef __EMSCRIPTEN__
  if (const char* script = std::getenv("PLINTH_PROGRAM"); script && *script) return script;
#endif
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) program.clear();
  return program;
}

}  // namespace

engine::Result<FoundContent> find_content_folder() {
  constexpr int levels = 8;
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!ec) {
    if (auto found = above(here, levels))
      return FoundContent{*found, found->parent_path() == here ? "in the working folder"
                                                               : "above the working folder"};
  }
  // The program's own folder and the folders above it: a build tree inside the checkout.
  const std::filesystem::path program = program_file();
  if (!program.empty()) {
    if (auto found = above(program.parent_path(), levels))
      return FoundContent{*found, fmt::format("above the program ({})", program.generic_string())};
  }
  return engine::fail(fmt::format(
      "no content folder found: looked for content/build_list.json in the working folder ({}) and "
      "above it{}; give the folder with --content DIR",
      here.generic_string(),
      program.empty() ? std::string()
                      : fmt::format(", and above the program ({})", program.generic_string())));
}

std::filesystem::path default_content_folder() {
  const auto found = find_content_folder();
  return found ? found->folder : std::filesystem::path("content");
}

}  // namespace host
