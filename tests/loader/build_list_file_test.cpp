// The build list file: its scenes in order, and how a faulty list is refused.
#include "loader/build_list_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct ListCase {
  // Part of the temporary file's name and the whole of the test's, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  const char* text;
  const char* error;  // the first error after the file name ("" or ":line:column"); empty: read
};

class BuildListFile : public ::testing::TestWithParam<ListCase> {};

// Writes the case's text to its own file, reads it as a build list, and compares either the scenes
// or the full text of the first error. Errors after the first are not looked at.
TEST_P(BuildListFile, IsReadOrRefusedWithThePlace) {
  const fs::path path =
      fs::temp_directory_path() /
      ("plinth_build_list_" + std::to_string(::getpid()) + "_" + GetParam().name + ".json");
  std::ofstream(path, std::ios::binary) << GetParam().text;
  const auto list = loader::read_build_list(path);
  // Removed before the first assertion, so that a failing case leaves no file behind; the result
  // no longer needs it.
  fs::remove(path);
  const std::string wanted = GetParam().error;
  if (wanted.empty()) {
    ASSERT_TRUE(list.ok()) << list.error().text();
    // These values are fixed to the "Good" case, the one case with an empty error. Another list
    // that should be read would need its own expectations.
    ASSERT_EQ(list->scenes.size(), 2u);
    EXPECT_EQ(list->scenes[1].name, "Map");
    // The file comes back joined to the build list's folder, not as written in the list. The path
    // is only composed: no such scene file exists in this test.
    EXPECT_EQ(list->scenes[1].file, path.parent_path() / "scenes/map.scene.json");
    return;
  }
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error().text(), path.generic_string() + wanted);
}

// A scene file reached through a link must stay in the build list's folder, as assets stay in
// the content folder.
TEST(BuildListLinks, ASceneFileLinkedOutOfTheFolderIsRefused) {
  const fs::path root =
      fs::temp_directory_path() / ("plinth_build_list_links_" + std::to_string(::getpid()));
  // Clears what an interrupted run with the same process id may have left; creating the link would
  // throw if it were already there.
  fs::remove_all(root);
  fs::create_directories(root / "content");
  // The target exists and holds a well-formed scene, so the refusal can only come from where the
  // link leads, not from a missing or faulty file.
  std::ofstream(root / "outside.scene.json") << R"({"objects": []})";
  fs::create_symlink(root / "outside.scene.json", root / "content" / "home.scene.json");
  std::ofstream(root / "content" / "build_list.json")
      << R"({ "scenes": [ { "name": "Home", "file": "home.scene.json" } ] })";
  const auto list = loader::read_build_list(root / "content" / "build_list.json");
  // As above, the folder goes before the assertions, which use only the returned errors.
  fs::remove_all(root);
  ASSERT_FALSE(list.ok());
  // The path as written, "home.scene.json", has no ".." and is relative, so it passes the checks
  // on the text; the error shows that the link is resolved as well.
  EXPECT_EQ(list.error().place, "scenes[0].file");
  EXPECT_EQ(list.error().message,
            "\"home.scene.json\" leads out of the build list's folder through a link");
}

// A column points at the opening quote of the key at fault, or at the opening brace when a whole
// scene is: in "UnknownKey" the quote of "start" is character 17, in "SceneWithoutFile" the brace
// is character 15. Spaces inside the raw strings count, so the second scene of "NameUsedTwice",
// indented by 34, is at 2:35 and re-indenting it would break the case. Errors about the top-level
// value carry no line or column.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildListFile,
    ::testing::Values(
        ListCase{"Good",
                 R"({ "scenes": [ { "name": "Home", "file": "scenes/home.scene.json" },
                                  { "name": "Map", "file": "scenes/map.scene.json" } ] })",
                 ""},
        ListCase{"NoScenes", R"({ "levels": [] })",
                 ": expected an object with a \"scenes\" list, found an object"},
        ListCase{"UnknownKey", R"({ "scenes": [], "start": 0 })", ":1:17: start: unknown key"},
        ListCase{"SceneWithoutFile", R"({ "scenes": [ { "name": "Home" } ] })",
                 ":1:15: scenes[0]: expected an object with a \"name\" and a \"file\", found "
                 "an object"},
        ListCase{"SceneFieldUnknown",
                 R"({ "scenes": [ { "name": "Home", "file": "h.json", "index": 0 } ] })",
                 ":1:51: scenes[0].index: unknown key"},
        ListCase{"NameUsedTwice",
                 R"({ "scenes": [ { "name": "Home", "file": "a.json" },
                                  { "name": "Home", "file": "b.json" } ] })",
                 ":2:35: scenes[1]: the scene name \"Home\" is used twice"},
        // Names a scenario or a binding could not load by, and files outside the folder.
        ListCase{"Empty", R"({"scenes": []})", ":1:2: scenes: the build list names no scene"},
        ListCase{"EmptyName", R"({"scenes": [{"name": "", "file": "a.json"}]})",
                 ":1:14: scenes[0].name: a scene name cannot be empty"},
        ListCase{"NameWithANul", R"({"scenes": [{"name": "A\u0000B", "file": "a.json"}]})",
                 ":1:14: scenes[0].name: a scene name cannot hold a NUL byte"},
        ListCase{"NameWithANewline", R"({"scenes": [{"name": "A\nB", "file": "a.json"}]})",
                 ":1:14: scenes[0].name: a scene name cannot hold a control character"},
        ListCase{"NameThatIsANumber", R"({"scenes": [{"name": "3", "file": "a.json"}]})",
                 ":1:14: scenes[0].name: the scene name \"3\" is a number, which would read as a "
                 "build index"},
        ListCase{"AbsoluteFile", R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})",
                 ":1:27: scenes[0].file: \"/etc/passwd\" is an absolute path; scene files are "
                 "named relative to the build list's folder"},
        ListCase{"FileAbove", R"({"scenes": [{"name": "A", "file": "../x.scene.json"}]})",
                 ":1:27: scenes[0].file: \"../x.scene.json\" leaves the build list's folder "
                 "(\"..\")"},
        ListCase{"NotAnObject", R"([1])",
                 ": expected an object with a \"scenes\" list, found [1]"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
