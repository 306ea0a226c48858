// Every component type as authors see it (settings with their defaults and headings, readable
// fields, operations, needed components) against tests/golden/component_types.txt, beside the
// scene schema's own check. On a difference the actual listing is written to the build folder;
// scripts/update-golden rewrites the golden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/register_everything.hpp"
#include "sim/command_line/scene_listing.hpp"

namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ComponentTypes, AreDeclaredAsTheGoldenListingSays) {
  host::register_everything();
  const std::string listing = sim::list_component_types();
  const std::filesystem::path golden = PLINTH_GOLDEN_DIR "/component_types.txt";
  if (std::getenv("PLINTH_UPDATE_GOLDEN")) write(golden, listing);
  if (listing == read(golden)) return;
  const std::filesystem::path actual = PLINTH_GOLDEN_ACTUAL_DIR "/component_types.txt";
  write(actual, listing);
  ADD_FAILURE() << "The component types differ from " << golden.string() << "; the actual "
                << "listing is in " << actual.string() << " (diff -u the two). If the change is "
                << "intended, run scripts/update-golden and review the diff.";
}

}  // namespace
