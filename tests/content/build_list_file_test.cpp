// The build list file: its scenes in order, and how a faulty list is refused.
#include "content/build_list_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs content::read_build_list on small JSON texts, each written to a temporary file first. A
// case with an empty error must give the two scenes of the good list, the file resolved against
// the list's own folder. Any other case must fail, with its text as the first error behind the
// file's path. One test body serves both outcomes, so a new refusal needs only another ListCase.
struct ListCase {
  const char* name;
  const char* text;
  const char* error;  // the first error after the file name, whole; empty: read
};

class BuildListFile : public ::testing::TestWithParam<ListCase> {};

TEST_P(BuildListFile, IsReadOrRefusedWithThePlace) {
  // The process id and the case name keep the files apart when cases run side by side in separate
  // processes.
  const fs::path path =
      fs::temp_directory_path() /
      ("plinth_build_list_" + std::to_string(::getpid()) + "_" + GetParam().name + ".json");
  // The temporary stream closes at the end of this statement, so the whole text is written before
  // the reader opens the file.
  std::ofstream(path, std::ios::binary) << GetParam().text;
  content::BuildListFile list;
  const content::LoadErrors errors = content::read_build_list(path, list);
  // Removed before the checks, because a failing ASSERT leaves the body at once.
  fs::remove(path);
  const std::string wanted = GetParam().error;
  if (wanted.empty()) {
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    ASSERT_EQ(list.scenes.size(), 2u);
    EXPECT_EQ(list.scenes[1].name, "Map");
    EXPECT_EQ(list.scenes[1].file, path.parent_path() / "scenes/map.scene.json");
    return;
  }
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front().text(), path.generic_string() + ": " + wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildListFile,
    ::testing::Values(
        ListCase{"Good",
                 R"({ "scenes": [ { "name": "Home", "file": "scenes/home.scene.json" },
                                  { "name": "Map", "file": "scenes/map.scene.json" } ] })",
                 ""},
        ListCase{"NoScenes", R"({ "levels": [] })", "expected an object with a \"scenes\" list"},
        ListCase{"UnknownKey", R"({ "scenes": [], "start": 0 })", "start: unknown key"},
        ListCase{"SceneWithoutFile", R"({ "scenes": [ { "name": "Home" } ] })",
                 "scenes[0]: expected an object with a \"name\" and a \"file\""},
        ListCase{"SceneFieldUnknown",
                 R"({ "scenes": [ { "name": "Home", "file": "h.json", "index": 0 } ] })",
                 "scenes[0].index: unknown key"},
        ListCase{"EmptyName", R"({ "scenes": [ { "name": "", "file": "h.json" } ] })",
                 "scenes[0].name: expected a non-empty text"},
        ListCase{"NameUsedTwice",
                 R"({ "scenes": [ { "name": "Home", "file": "a.json" },
                                  { "name": "Home", "file": "b.json" } ] })",
                 "scenes[1]: the scene name \"Home\" is used twice"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
