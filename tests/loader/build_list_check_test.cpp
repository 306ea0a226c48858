// Build lists beyond their own text: a list that is no regular file, and what the check of
// their scenes finds beyond each file: bindings that name a scene the list lacks, and operations
// that leave the app bound to something other than a button's press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/registry.hpp"
#include "engine/engine_types.hpp"
#include "loader/build_list_file.hpp"
#include "loader/format/engine_setting_parsers.hpp"

namespace {

namespace fs = std::filesystem;

// Stands in for the app's own components: one that loads scenes, one that leaves the app.
class Loader : public engine::Component {
 public:
  // The bodies are empty because the check reads only how the operations are described and what
  // the bindings pass to them; the tests start no world that could call them.
  void Load(int) {}
  void LoadNamed(std::string) {}
  void Mail() {}
  // Each mark applies to the operation named just before it, so the order of this chain matters.
  // With `scene_argument`, an int is checked as a build index and a string as a scene name, while
  // `leaves_app` marks Mail alone.
  static void describe(engine::TypeBuilder<Loader>& t) {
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
  BuildList() {
    engine::register_engine_types();
    loader::register_engine_setting_parsers();
    // The scenes below refer to the class by this registered name, both as a component's type and
    // after the '#' of a call, not by its C++ name.
    engine::Registry::shared().add<Loader>("BuildListTestLoader");
    // The streams that write the files do not create folders, so "scenes" must exist before
    // `check` writes into it.
    fs::create_directories(folder_ / "scenes");
  }
  ~BuildList() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // Writes the scene and a build list that names it twice, as A (index 0) and B (index 1), then
  // reads the list back and checks its scenes. Each finding therefore comes twice. `warnings` may
  // be null when a test is interested in errors alone.
  engine::Errors check(const std::string& scene, engine::Errors* warnings) {
    write("scenes/a.scene.json", scene);
    write("build_list.json",
          R"({"scenes": [{"name": "A", "file": "scenes/a.scene.json"},
                          {"name": "B", "file": "scenes/a.scene.json"}]})");
    const auto list = loader::read_build_list(folder_ / "build_list.json");
    if (!list) {
      // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
      // hand and the list's own errors are returned in place of the scenes'.
      ADD_FAILURE() << list.error().text();
      return list.errors();
    }
    return loader::check_scene_files(*list, warnings);
  }

  // Tests in one process share this name, which works because they run one after another and the
  // destructor empties the place each time.
  const fs::path folder_ =
      fs::temp_directory_path() / ("plinth_build_list_" + std::to_string(::getpid()));
};

TEST_F(BuildList, ThatIsADirectoryOrADeviceSaysSo) {
  // The directory bears the name of the list itself, so the path exists and only its kind is
  // wrong.
  fs::create_directories(folder_ / "dir" / "build_list.json");
  const auto list = loader::read_build_list(folder_ / "dir" / "build_list.json");
  ASSERT_FALSE(list.ok());
  ASSERT_EQ(list.errors().size(), 1u);
  EXPECT_EQ(list.error().message, "cannot read the file: it is a directory");
  // Reading /dev/zero would never reach an end, so the kind of file has to be found out before its
  // content is read. The link is followed to the device, and removing the folder later deletes
  // just the link.
  fs::create_symlink("/dev/zero", folder_ / "zero.json");
  const auto device = loader::read_build_list(folder_ / "zero.json");
  ASSERT_FALSE(device.ok());
  EXPECT_EQ(device.error().message, "cannot read the file: it is a device, not a regular file");
}

// Bindings 0 and 2 are wrong and 1 and 3 are right, so valid names and indexes are shown to pass
// beside the faulty ones. Two errors for each of the two scenes make four.
TEST_F(BuildList, TheCheckFindsBindingsThatNameNoSceneOfTheList) {
  const engine::Errors errors = check(R"({"objects": [
  {"name": "L", "components": [{"type": "BuildListTestLoader"},
    {"type": "Button", "settings": {"onPress": [
      {"call": "L#BuildListTestLoader", "operation": "LoadNamed", "argument": "Atlantis"},
      {"call": "L#BuildListTestLoader", "operation": "LoadNamed", "argument": "B"},
      {"call": "L#BuildListTestLoader", "operation": "Load", "argument": 2},
      {"call": "L#BuildListTestLoader", "operation": "Load", "argument": 1}]}}]}]})",
                                      nullptr);
  // The file is checked once for each scene of the list that names it.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0].message,
            "binding 0: BuildListTestLoader.LoadNamed names the scene \"Atlantis\", which the "
            "build list does not have");
  // Index 2 is the first past the end of a list of two scenes, so this also fixes the upper bound.
  EXPECT_EQ(errors[1].message,
            "binding 2: BuildListTestLoader.Load names the build index 2; the build list has "
            "scenes 0 to 1");
  EXPECT_EQ(errors[0].line, 3);
}

// The same Mail operation is bound twice in one scene, to a button's press and to an animation
// event. Only the event may be reported, and as a warning, so the list still passes.
TEST_F(BuildList, TheCheckWarnsOfLeavingTheAppFromAnythingButAButtonsPress) {
  engine::Errors warnings;
  const engine::Errors errors = check(R"({"assets": {"controllers": {"Loop": {
    "clips": [{"name": "Idle", "length": 1}], "states": [{"name": "Idle", "clip": "Idle", "loop": true}],
    "events": [{"state": "Idle", "time": 0.5, "bindings": [
      {"call": "L#BuildListTestLoader", "operation": "Mail"}]}]}}},
  "objects": [
  {"name": "L", "components": [{"type": "BuildListTestLoader"},
    {"type": "Button", "settings": {"onPress": [{"call": "L#BuildListTestLoader", "operation": "Mail"}]}},
    {"type": "AnimationPlayer", "settings": {"controller": "Loop"}}]}]})",
                                      &warnings);
  // The streamed part is evaluated only if the expectation fails, so `front()` is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().text();
  ASSERT_EQ(warnings.size(), 2u);  // once for each scene of the list; none for the button
  EXPECT_TRUE(warnings[0].warning);
  // The warning points at the AnimationPlayer that uses the controller, component 2 of the object,
  // not at the event's definition under "assets".
  EXPECT_EQ(warnings[0].place, "objects[0].components[2].settings.controller");
  EXPECT_EQ(warnings[0].message,
            "binding 0: BuildListTestLoader.Mail leaves the app, but it is bound here to "
            "something other than a button's press: it runs without the visitor asking");
}

}  // namespace
