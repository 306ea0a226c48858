// Build lists: what is refused, with the place in the file, and what the check of their scenes
// finds beyond each file: bindings that name a scene the list lacks, and operations that leave
// the app bound to something other than a button's press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/build_list_file.hpp"
#include "content/engine_setting_parsers.hpp"
#include "engine/core/registry.hpp"
#include "engine/engine_types.hpp"

namespace {

namespace fs = std::filesystem;

// Stands in for the app's own components: one that loads scenes, one that leaves the app.
class Loader : public engine::Component {
 public:
  // The bodies are empty because the checks read the bindings and the marks on the operations;
  // what matters here is the parameter, an int for a build index and a string for a scene name.
  void Load(int) {}
  void LoadNamed(std::string) {}
  void Mail() {}
  static void describe(engine::TypeBuilder<Loader>& t) {
    // A mark applies to the operation named just before it: scene_argument() to Load and then to
    // LoadNamed, leaves_app() to Mail. Moving a line in this chain would mark a different
    // operation.
    t.op("Load", &Loader::Load)
        .scene_argument()
        .op("LoadNamed", &Loader::LoadNamed)
        .scene_argument()
        .op("Mail", &Loader::Mail)
        .leaves_app();
  }
};

class BuildList : public ::testing::Test {
 protected:
  // Runs before each test, so the types are registered by the time a scene file names them. The
  // folder_ member is already set when this body starts, although it is declared further down, and
  // creating "scenes" creates the folder above it too.
  BuildList() {
    engine::register_engine_types();
    content::register_engine_setting_parsers();
    engine::Registry::shared().add<Loader>("BuildListTestLoader");
    fs::create_directories(folder_ / "scenes");
  }
  // Takes away whatever a test wrote, so the next test of this process, which uses the same path,
  // starts with an empty folder.
  ~BuildList() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) {
    // The stream lives for this one statement, so the text is on disk when write returns. Writing
    // to a name again replaces the old text, which lets first_error run many times in one test.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // The first error of reading the list `text`, without the folder.
  std::string first_error(const std::string& text) {
    write("build_list.json", text);
    content::BuildListFile list;
    const content::LoadErrors errors = content::read_build_list(folder_ / "build_list.json", list);
    // No real error reads like this, so a list that is wrongly accepted shows up as a plain
    // mismatch in the comparison.
    if (errors.empty()) return "(accepted)";
    std::string e = errors.front().text();
    // Cuts off the temporary path, which differs from run to run. The folder's own name holds
    // "build_list_" and not "build_list.json", so the search finds the file name and not the
    // folder.
    return e.substr(e.find("build_list.json"));
  }
  // Checks one scene text through a list of two scenes, A and B, which both point at the same
  // file. Valid build indices are therefore 0 and 1, and a finding in the text is expected twice.
  content::LoadErrors check(const std::string& scene, content::LoadErrors* warnings) {
    write("scenes/a.scene.json", scene);
    write("build_list.json",
          R"({"scenes": [{"name": "A", "file": "scenes/a.scene.json"},
                          {"name": "B", "file": "scenes/a.scene.json"}]})");
    content::BuildListFile list;
    // An ASSERT cannot stand here, because it returns without a value and this function returns
    // errors. A list that fails to read is recorded as a failure and the check still runs.
    EXPECT_TRUE(content::read_build_list(folder_ / "build_list.json", list).empty());
    return content::check_scene_files(list, warnings);
  }

  // Named after the process, so two runs at once do not delete each other's files.
  const fs::path folder_ =
      fs::temp_directory_path() / ("plinth_build_list_" + std::to_string(::getpid()));
};

TEST_F(BuildList, RefusesWhatCannotBeLoadedOrLeavesTheFolder) {
  struct Case {
    const char* list;
    const char* error;
  };
  // The columns count from 1. In the rows with a faulty file, the key "file" opens at character
  // 27; in the row that uses a name twice, the second scene's brace is character 46, and it is the
  // later scene that is blamed.
  const Case cases[] = {
      {R"({"scenes": []})", "build_list.json:1:2: scenes: the build list names no scene"},
      {R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})",
       "build_list.json:1:27: scenes[0].file: \"/etc/passwd\" is an absolute path; scene files "
       "are named relative to the build list's folder"},
      {R"({"scenes": [{"name": "A", "file": "../x.scene.json"}]})",
       "build_list.json:1:27: scenes[0].file: \"../x.scene.json\" leaves the build list's "
       "folder (\"..\")"},
      {R"({"scenes": [{"name": "", "file": "a.json"}]})",
       "build_list.json:1:14: scenes[0].name: a scene name cannot be empty"},
      {R"({"scenes": [{"name": "A\u0000B", "file": "a.json"}]})",
       "build_list.json:1:14: scenes[0].name: a scene name cannot hold a NUL byte"},
      {R"({"scenes": [{"name": "A\nB", "file": "a.json"}]})",
       "build_list.json:1:14: scenes[0].name: a scene name cannot hold a control character"},
      {R"({"scenes": [{"name": "3", "file": "a.json"}]})",
       "build_list.json:1:14: scenes[0].name: the scene name \"3\" is a number, which would "
       "read as a build index"},
      {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
       "build_list.json:1:46: scenes[1]: the scene name \"A\" is used twice"},
      {R"({"scenes": [3]})",
       "build_list.json:1:13: scenes[0]: expected an object with a \"name\" and a \"file\", "
       "found the number 3"},
      {R"([1])", "build_list.json: expected an object with a \"scenes\" list, found a list of 1"},
  };
  // The list is printed on a mismatch, since the rows have no names of their own.
  for (const Case& c : cases) EXPECT_EQ(first_error(c.list), c.error) << c.list;
}

TEST_F(BuildList, ThatIsADirectoryOrADeviceSaysSo) {
  // Makes a directory whose last part is the file's name, so the path exists but has no text to
  // read.
  fs::create_directories(folder_ / "dir" / "build_list.json");
  content::BuildListFile list;
  const auto errors = content::read_build_list(folder_ / "dir" / "build_list.json", list);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "cannot read the file: it is a directory");
  // This device never reaches an end, so reading it to the end would not finish: the refusal has
  // to come from the kind of file. The link also shows that the kind is taken from what the link
  // points at.
  fs::create_symlink("/dev/zero", folder_ / "zero.json");
  EXPECT_EQ(content::read_build_list(folder_ / "zero.json", list).front().message,
            "cannot read the file: it is a device, not a regular file");
}

// Of the four bindings two are good: "B" is in the list, and 1 is its last index. "Atlantis" and
// the index 2 are faulty, and two faults in a file that is checked twice make four errors.
TEST_F(BuildList, TheCheckFindsBindingsThatNameNoSceneOfTheList) {
  const content::LoadErrors errors = check(R"({"objects": [
  {"name": "L", "components": [{"type": "BuildListTestLoader"},
    {"type": "Button", "settings": {"onPress": [
      {"call": "L#BuildListTestLoader", "operation": "LoadNamed", "argument": "Atlantis"},
      {"call": "L#BuildListTestLoader", "operation": "LoadNamed", "argument": "B"},
      {"call": "L#BuildListTestLoader", "operation": "Load", "argument": 2},
      {"call": "L#BuildListTestLoader", "operation": "Load", "argument": 1}]}}]}]})",
                                           nullptr);
  // The file is checked once for each scene of the list that names it.
  ASSERT_EQ(errors.size(), 4u);
  // Bindings count from 0 in the order written, and the first two errors belong to the first pass
  // over the file, so they are bindings 0 and 2.
  EXPECT_EQ(errors[0].message,
            "binding 0: BuildListTestLoader.LoadNamed names the scene \"Atlantis\", which the "
            "build list does not have");
  EXPECT_EQ(errors[1].message,
            "binding 2: BuildListTestLoader.Load names the build index 2; the build list has "
            "scenes 0 to 1");
  // The third line of the scene text is where "onPress" stands; the binding that names "Atlantis"
  // is on the fourth. The place is that of the setting, and the message tells which binding.
  EXPECT_EQ(errors[0].line, 3);
}

TEST_F(BuildList, TheCheckWarnsOfLeavingTheAppFromAnythingButAButtonsPress) {
  content::LoadErrors warnings;
  // Mail is bound twice: to the button's press, which is accepted, and to an event halfway through
  // the one-second clip "Idle", which is not. The event sits in a controller that reaches the
  // scene through the AnimationPlayer.
  const content::LoadErrors errors = check(R"({"assets": {"controllers": {"Loop": {
    "clips": [{"name": "Idle", "length": 1}], "states": [{"name": "Idle", "clip": "Idle", "loop": true}],
    "events": [{"state": "Idle", "time": 0.5, "bindings": [
      {"call": "L#BuildListTestLoader", "operation": "Mail"}]}]}}},
  "objects": [
  {"name": "L", "components": [{"type": "BuildListTestLoader"},
    {"type": "Button", "settings": {"onPress": [{"call": "L#BuildListTestLoader", "operation": "Mail"}]}},
    {"type": "AnimationPlayer", "settings": {"controller": "Loop"}}]}]})",
                                           &warnings);
  // Leaving the app this way is no error, so the finding must come through the second list alone.
  EXPECT_TRUE(errors.empty()) << errors.front().text();
  ASSERT_EQ(warnings.size(), 2u);  // once for each scene of the list; none for the button
  EXPECT_TRUE(warnings[0].warning);
  // The place is the setting that brings the controller in, components[2] being the player after
  // the loader and the button, and not the controller's definition under "assets".
  EXPECT_EQ(warnings[0].place, "objects[0].components[2].settings.controller");
  EXPECT_EQ(warnings[0].message,
            "binding 0: BuildListTestLoader.Mail leaves the app, but it is bound here to "
            "something other than a button's press: it runs without the visitor asking");
}

}  // namespace
