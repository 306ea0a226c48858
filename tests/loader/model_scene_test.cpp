// A model in a scene file: its nodes become child objects that draw its meshes, and a
// controller that names the model plays the model's animations on them, with the clip lengths
// of the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/engine_types.hpp"
#include "engine/playback/animation_player.hpp"
#include "engine/visual/model.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/scene_file.hpp"
#include "tests/support/gltf_builder.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Writes a small model into a temporary content folder, loads scene text that puts it on the
// object "Statue", and checks the child objects, clips and poses that result. content_folder makes
// the file on its first call and hands out the same path afterwards; load gives that path to the
// scene loader and returns its errors, an empty list meaning success. The fixture registers types
// and parsers before the text is loaded, since the text names components by type. Tests that play
// a clip then step the world and read the nodes' transforms.
constexpr float pi = 3.14159265f;

// A content folder holding assets/models/Figure.glb: a base and an arm that "Wave" turns a
// quarter round about y over 2 s; "Rest" holds the arm where it is for 1 s; "Lift" raises the
// base by 2 over 1 s, and moves nothing else.
// Removed when the test program ends.
struct TempFolder {
  fs::path path;
  ~TempFolder() {
    // With an error_code, remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The static is built on the first call and destroyed when the program exits, which is what
// removes the folder. The tests of one run share the file, so none of them may change it.
fs::path content_folder() {
  static const TempFolder folder{[] {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder.
    const fs::path f =
        fs::temp_directory_path() / ("plinth_model_scene_" + std::to_string(getpid()));
    fs::create_directories(f / "assets/models");
    test::GltfBuilder b;
    const int base = b.node("Base", b.box_mesh(0.5f));
    const int arm = b.node("Arm", b.box_mesh(0.2f), base, {0, 1, 0});
    // A quaternion holds the sine and cosine of half its angle, so a quarter turn of 90° takes
    // those of 45°. The keys below are in glTF's order x, y, z, w.
    const float s = std::sin(pi / 4);
    const float c = std::cos(pi / 4);
    b.animation("Wave", arm, "rotation", {0.0f, 2.0f}, {0, 0, 0, 1, 0, s, 0, c});
    // Two equal keys: the arm does not move, but the clip still lasts 1 s.
    b.animation("Rest", arm, "rotation", {0.0f, 1.0f}, {0, 0, 0, 1, 0, 0, 0, 1});
    b.animation("Lift", base, "translation", {0.0f, 1.0f}, {0, 0, 0, 0, 2, 0});
    const std::vector<unsigned char> bytes = b.glb();
    // The stream is a temporary, closed at the end of this statement, so the file is whole before
    // its path is returned.
    std::ofstream(f / "assets/models/Figure.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return f;
  }()};
  return folder.path;
}

// The clips go in as raw JSON and must be a whole array. The states are fixed and name Rest, Wave
// and Lift, whatever the list holds.
std::string scene_text(const std::string& clips) {
  return R"({ "assets": { "controllers": { "Figure": { "model": "assets/models/Figure.glb",
      "clips": )" +
         clips + R"(,
      "states": [ { "name": "Rest", "clip": "Rest", "loop": true }, { "name": "Wave", "clip": "Wave" },
                  { "name": "Lift", "clip": "Lift" } ],
      "rest": [ "Rest" ] } } },
    "objects": [ { "name": "Statue", "components": [
      { "type": "Model", "settings": { "model": "assets/models/Figure.glb" } },
      { "type": "AnimationPlayer", "settings": { "controller": "Figure" } } ] } ] })";
}

// The scene is filled inside start_with's callback, and the errors are carried out through the
// captured variable.
engine::Errors load(test::TestWorld& w, const std::string& text) {
  engine::Errors errors;
  w.start_with([&](engine::Scene& scene) {
    if (auto loaded = loader::load_scene_text(text, "test.scene.json", scene, content_folder());
        !loaded)
      errors = loaded.errors();
  });
  return errors;
}

class ModelScene : public testing::Test {
 protected:
  void SetUp() override {
    // These run again for each test in the same process, so both must bear being repeated.
    engine::register_engine_types();
    loader::register_engine_setting_parsers();
  }
  test::TestWorld w;
};

// Where the arm's own x axis points, seen from the base: (1, 0, 0) at rest. After a turn by a
// about y, x is cos a and z is sin a or its negative; the tests take the absolute value of z, so
// they do not depend on the direction.
engine::Vec3 arm_x(test::TestWorld& w) {
  return w.object("Statue/Base/Arm").transform().local_rotation() * engine::Vec3(1, 0, 0);
}

TEST_F(ModelScene, NodesBecomeChildObjectsThatDrawTheMeshes) {
  const auto errors =
      load(w, scene_text(R"([ { "name": "Rest" }, { "name": "Wave" }, { "name": "Lift" } ])"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  engine::SceneObject* arm = w.scene().find("Statue/Base/Arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->transform().local_position(), engine::Vec3(0, 1, 0));
  const auto* part = arm->get<engine::MeshPart>();
  ASSERT_TRUE(part);
  ASSERT_TRUE(part->mesh());
  // Six faces of four vertices: corners are not shared between faces, as each face needs its own
  // normals.
  EXPECT_EQ(part->mesh()->primitives.at(0).vertices.size(), 24u);
  EXPECT_TRUE(w.object("Statue/Base").get<engine::MeshPart>());
}

// The model's roots join the object's own children: a name already there is numbered, as the
// importer numbers siblings of one name.
TEST_F(ModelScene, NodesNamedAsTheObjectsOwnChildrenAreNumbered) {
  const auto errors = load(w, R"({"objects": [{"name": "Statue", "children": [{"name": "Base"},
      {"name": "Base_2"}], "components": [
      {"type": "Model", "settings": {"model": "assets/models/Figure.glb"}}]}]})");
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  const engine::SceneObject& statue = w.object("Statue");
  ASSERT_EQ(statue.child_count(), 3u);
  // "Base" and "Base_2" are taken by the authored children, so the model's root becomes "Base_3"
  // and stands after them. The arm below it has no sibling of its name and keeps it.
  EXPECT_EQ(statue.child(2).name(), "Base_3");
  EXPECT_TRUE(w.scene().find("Statue/Base_3/Arm"));
}

TEST_F(ModelScene, ClipsTakeTheirLengthsAndTracksFromTheModel) {
  ASSERT_TRUE(
      load(w, scene_text(R"([ { "name": "Rest" }, { "name": "Wave" }, { "name": "Lift" } ])"))
          .empty());
  const auto& clips = w.get<engine::AnimationPlayer>("Statue").clips();
  ASSERT_EQ(clips.size(), 3u);
  // The scene text gives no lengths, so these are the times of the last keys in the file.
  EXPECT_DOUBLE_EQ(clips[0].length, 1.0);
  EXPECT_DOUBLE_EQ(clips[1].length, 2.0);
  // The path starts below the object that holds the player, so "Statue" is not part of it.
  EXPECT_EQ(clips[1].tracks.at(0).target, "Base/Arm");
}

TEST_F(ModelScene, ThePlayerMovesTheNodesFreezesAndReturnsToTheRestPose) {
  ASSERT_TRUE(
      load(w, scene_text(R"([ { "name": "Rest" }, { "name": "Wave" }, { "name": "Lift" } ])"))
          .empty());
  auto& player = w.get<engine::AnimationPlayer>("Statue");
  player.play("Wave");
  w.step_seconds(1.0);  // halfway: an eighth of a turn
  const engine::Vec3 half = arm_x(w);
  // Wave turns 45° a second, so 1 s gives sin 45°, about 0.707. There z changes by about 0.56 a
  // second, so the tolerance of 0.05 forgives some 0.09 s of timing.
  EXPECT_NEAR(std::abs(half.z), std::sin(pi / 4), 0.05f);
  player.set_speed(0.0f);
  w.step_seconds(0.5);
  // Exact equality is meant: at speed 0 the half second must not move the arm at all.
  EXPECT_EQ(arm_x(w), half);
  player.set_speed(1.0f);
  // About 1 s of Wave was left, so 2 s run past its end. Its state does not loop, and the arm
  // stays at the full 90°, where z is 1 or -1.
  w.step_seconds(2.0);  // ended: it holds the last key
  EXPECT_NEAR(std::abs(arm_x(w).z), 1.0f, 1e-4f);
  player.play("Rest", engine::AnimationPlayer::holding_layer, 0.0f);
  // Applies the pose without a step of the world, so the arm can be read at once.
  player.apply_now();
  EXPECT_NEAR(arm_x(w).x, 1.0f, 1e-5f);
}

TEST_F(ModelScene, ANodeThatOnlyAnotherClipMovesStandsAtRestMeanwhile) {
  ASSERT_TRUE(
      load(w, scene_text(R"([ { "name": "Rest" }, { "name": "Wave" }, { "name": "Lift" } ])"))
          .empty());
  auto& player = w.get<engine::AnimationPlayer>("Statue");
  engine::Transform& base = w.object("Statue/Base").transform();
  player.play("Lift");
  // Longer than Lift's 1 s, so the base has reached its last key, 2 up.
  w.step_seconds(1.5);
  EXPECT_NEAR(base.local_position().y, 2.0f, 1e-5f);
  player.play("Wave");
  // One step is enough to put the base back, while Wave has barely begun; hence the arm is asked
  // only for some turn and not for an amount.
  w.step();
  EXPECT_EQ(base.local_position(), engine::Vec3(0)) << "Wave leaves the base at its rest pose";
  EXPECT_GT(std::abs(arm_x(w).z), 0.0f);
}

// A length may be written in the scene as long as it equals the animation's: 1 for Rest and 2 for
// Wave. Lift has none and takes the file's.
TEST_F(ModelScene, AnAuthoredLengthThatAgreesWithTheModelIsKept) {
  const auto errors = load(
      w,
      scene_text(
          R"([ { "name": "Rest", "length": 1 }, { "name": "Wave", "length": 2 }, { "name": "Lift" } ])"));
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  EXPECT_DOUBLE_EQ(w.get<engine::AnimationPlayer>("Statue").clips()[1].length, 2.0);
}

TEST_F(ModelScene, AClipThatTheModelLacksOrWhoseLengthDisagreesIsRefused) {
  struct Case {
    const char* clips;
    const char* message;
  };
  // The first case contradicts Wave's 2 s, the second names a clip the file does not have, and the
  // third keeps the name Wave but asks for another animation, which shows that "animation" takes
  // precedence over the name. Clips are counted from 0 in the messages.
  const Case cases[] = {
      {R"([ { "name": "Rest" }, { "name": "Wave", "length": 6 } ])",
       R"(clip 1: it is authored 6 s long, but the animation "Wave" of assets/models/Figure.glb )"
       R"(lasts 2 s)"},
      {R"([ { "name": "Rest" }, { "name": "Wave" }, { "name": "Jump" } ])",
       R"(clip 2: the model assets/models/Figure.glb has no animation "Jump")"},
      {R"([ { "name": "Rest" }, { "name": "Wave", "animation": "Hop" } ])",
       R"(has no animation "Hop")"},
  };
  for (const Case& c : cases) {
    // A world of its own for each case, so that nothing loaded by one is there for the next.
    test::TestWorld fresh;
    const auto errors = load(fresh, scene_text(c.clips));
    ASSERT_FALSE(errors.empty()) << c.clips;
    // Only the first error is read: the case lists leave out the Lift clip, which a state still
    // names, so others may follow it.
    EXPECT_THAT(errors.front().text(), HasSubstr(c.message));
  }
}

}  // namespace
