// Bad content loaded through the world's build list: each file is refused whole with its
// message, nothing of it is left behind, and the scene that was running goes on untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/handle_table.hpp"
#include "engine/core/scene.hpp"
#include "engine/engine_types.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "loader/build_list_file.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/readers/font_file.hpp"
#include "loader/scene_file.hpp"
#include "tests/support/gltf_builder.hpp"
#include "tests/support/png_bytes.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;

// Each level adds two to the depth, an object and its "children" list, on top of the two that the
// outer object and "objects" open. With a limit of 200, 99 levels reach exactly 200 and the object
// of level 100 is refused. It starts after 13 characters of head and 99 times 27 of levels, at
// column 13 + 2673 + 1 = 2687, the place the "deep" case expects.
std::string nested_objects(int levels) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text + "]}";
}

// The depth here lies inside a setting's value. Six brackets are already open before the first
// '[', so the 195th '[' is the 201st level. The text before the brackets is 88 characters long,
// which gives the column 88 + 195 = 283 of the "deep_setting" case. Any change to the head moves
// that number.
std::string nested_setting(int levels) {
  return R"({"objects": [{"name": "A", "components": [{"type": "ProgressBar", "settings": {"value": )" +
         std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']') + "}}]}]}";
}

// A file of `bytes` bytes that would be valid if it were not so large.
void write_huge(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  const std::string head = R"({"description": ")";
  const std::string tail = R"(", "objects": []})";
  out << head;
  const std::string chunk(1 << 20, 'x');
  // The head and tail take 17 bytes each, so `bytes` must be at least 34: the subtraction is
  // unsigned and would wrap to a huge count below that. For 104857600 bytes it leaves 104857566 to
  // fill, and the file ends up exactly as long as the error message says.
  std::size_t left = bytes - head.size() - tail.size();
  while (left > 0) {
    // The last chunk is cut to what is left, which keeps the total exact and stops `left` from
    // passing zero. Filling by chunks keeps about 1 MiB in memory instead of the whole file.
    const std::size_t n = std::min(left, chunk.size());
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  out << tail;
}

// The scene that must survive. The test later looks up Stage/Prop and the value 0.5 by these
// names, so both have to change together.
constexpr const char* good_scene = R"({"objects": [
  {"name": "Stage", "components": [{"type": "ProgressBar", "settings": {"value": 0.5}}],
   "children": [{"name": "Prop"}]}]})";

// A and B press each other; C presses itself.
constexpr const char* press_cycle_scene = R"({"objects": [
  {"name": "A", "components": [{"type": "Button", "settings": {"onPress": [
     {"call": "B#Button", "operation": "Press"}]}}]},
  {"name": "B", "components": [{"type": "Button", "settings": {"onPress": [
     {"call": "A#Button", "operation": "Press"}]}}]},
  {"name": "C", "components": [{"type": "Button", "settings": {"onPress": [
     {"call": "C#Button", "operation": "Press"}]}}]}]})";

// JSON has no NaN, but numbers too large for a double overflow, and numbers too large for a
// float become infinities once read.
constexpr const char* overflowing_number_scene = R"({"objects": [
  {"name": "Far", "position": [1e999, 0, 0]}]})";
// 1e39 fits a double, so the JSON itself parses, but it is above the largest float, about 3.4e38.
// Each pose field gets such a number once, with both signs among them, and all four errors are
// expected from one load.
constexpr const char* float_overflow_pose_scene = R"({"objects": [
  {"name": "Far", "position": [1e39, 0, 0], "scale": [1, -1e39, 1], "euler": [0, 1e39, 0]},
  {"name": "Turned", "rotation": [1e39, 0, 0, 1]}]})";
// One overflow for each of three kinds of setting: a float with a range, a float that must be
// above zero, and a vector2. Infinity would pass a bare "above 0" test, so the orthographicSize
// line shows that finiteness is checked too.
constexpr const char* float_overflow_settings_scene = R"({"objects": [
  {"name": "Far", "components": [{"type": "ProgressBar", "settings": {"value": -1e39}},
                                 {"type": "Camera", "settings": {"orthographicSize": 1e39}},
                                 {"type": "UiRect", "settings": {"pivot": [0, 1e39]}}]}]})";

// Names clash at two depths, among the children of an object and among the root objects. In both,
// the error is placed at the second holder of the name, and the first clash does not hide the
// other.
constexpr const char* duplicate_paths_scene = R"({"objects": [
  {"name": "Stage", "children": [{"name": "Prop"}, {"name": "Prop"}]},
  {"name": "Stage"}]})";

// The temporary stream is closed at the end of the statement, so the file is complete on disk when
// this returns. An existing file is replaced.
void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct BadFile {
  // Used as the test's name, the scene file's name and part of the temporary folder's, so it must
  // be unique among the cases and hold only letters, digits and underscores.
  const char* name;
  std::function<void(const fs::path&)> make;  // writes the file, large ones without a copy
  // Each line ends in a newline and leaves out the file's path, which is known only once the test
  // runs; the test puts it in front.
  std::string errors;                         // every line logged for it, before the loader's
};

class BadContent : public ::testing::TestWithParam<BadFile> {
 protected:
  // The types and setting parsers must be registered before a scene is read. The constructor runs
  // for each case, so in one process both registrations are repeated. `folder_` is initialised
  // before this body and can be created here.
  BadContent() {
    engine::register_engine_types();
    loader::register_engine_setting_parsers();
    fs::create_directories(folder_);
  }
  ~BadContent() override { fs::remove_all(folder_); }

  // The process id and the case's name keep test processes that run side by side out of each
  // other's files. GetParam() can be used here because gtest sets the parameter before it
  // constructs the fixture.
  const fs::path folder_ =
      fs::temp_directory_path() /
      ("plinth_bad_content_" + std::to_string(::getpid()) + "_" + GetParam().name);
};

// Runs the good scene, notes its addresses and the live handle count, asks for the bad scene, then
// compares the log and everything noted. Both scenes stand in one build list, so the bad file goes
// through the same path as a good one.
TEST_P(BadContent, IsRefusedWholeAndTheRunningSceneStays) {
  const BadFile& bad = GetParam();
  const fs::path bad_file = folder_ / (std::string(bad.name) + ".scene.json");
  write(folder_ / "good.scene.json", good_scene);
  bad.make(bad_file);
  loader::BuildListFile list;
  list.path = folder_ / "build_list.json";  // asset paths are relative to its folder
  list.scenes = {{"Good", folder_ / "good.scene.json"}, {"Bad", bad_file}};
  test::TestWorld w;
  loader::install_build_list(w.world, list);
  ASSERT_TRUE(w.world.start("Good"));
  w.step();
  // Kept as raw pointers to compare later: an equal address shows that the scene was left alone,
  // where a scene reloaded from the same file could match by name and value alone.
  engine::Scene* before = w.world.scene();
  engine::SceneObject* prop = before->find("Stage/Prop");
  // The table is shared by the process, so the count is meaningful only as a before and after
  // pair. It is taken once the good scene has started and stepped; a handle kept from the refused
  // file would then raise it.
  const std::size_t live = engine::HandleTable::shared().live_count();
  // Drops what starting the good scene may have logged, since the comparison below covers the
  // whole log.
  w.log.clear();

  // True here does not mean that the scene loaded: it is returned for each of these bad files too.
  // The refusal shows in the log and in the scene that is still current after the steps.
  ASSERT_TRUE(w.world.load_scene("Bad"));
  w.step(2);

  std::string logged;
  // All lines are joined and compared as one text, so a missing, extra or reordered message fails
  // as surely as a wrong one.
  for (const auto& line : w.log.lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::error);
    logged += line.text + "\n";
  }
  std::string expected;
  std::istringstream lines(bad.errors);
  // A case with two error lines, such as "cycle", expects the path in front of each. The loader's
  // closing line follows once, however many errors there were.
  for (std::string line; std::getline(lines, line);)
    expected += bad_file.generic_string() + line + "\n";
  expected += "Scene \"Bad\" could not be loaded; the current scene stays.\n";
  EXPECT_EQ(logged, expected);

  EXPECT_EQ(w.world.scene(), before);
  EXPECT_EQ(w.world.scene()->name(), "Good");
  EXPECT_EQ(before->find("Stage/Prop"), prop);
  // 0.5 comes from the good scene; no bad file sets a bar to it, so a value leaking across would
  // show.
  EXPECT_FLOAT_EQ(before->find("Stage")->get<engine::ProgressBar>()->value(), 0.5f);
  // Nothing of the refused file is left alive anywhere.
  EXPECT_EQ(engine::HandleTable::shared().live_count(), live);
}

// The closure owns its text, because the cases are built before the tests run and the argument is
// gone by then.
auto text(std::string t) {
  return [t = std::move(t)](const fs::path& path) { write(path, t); };
}

// A scene of one component of `type` whose `setting` names the asset file `asset`, written
// beside the scene with the given bytes (none: the file is missing).
auto with_asset(std::string type, std::string setting, std::string asset,
                std::optional<std::vector<unsigned char>> bytes) {
  // Captures by value for the same reason as `text`. The strings are pasted into the JSON
  // unescaped, so they must hold no quotes or backslashes.
  return [=](const fs::path& path) {
    write(path, R"({"objects": [{"name": "Thing", "components": [{"type": ")" + type +
                    R"(", "settings": {")" + setting + R"(": ")" + asset + R"("}}]}]})");
    // Without bytes only the scene is written. The "unknown_alignment" case relies on this too:
    // its `asset` is a plain setting value, not a file.
    if (!bytes) return;
    std::ofstream out(path.parent_path() / asset, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
  };
}

std::vector<unsigned char> bytes_of(const std::string& s) {
  return std::vector<unsigned char>(s.begin(), s.end());
}

// The box has 24 vertices, so 23 is the last valid index. The final entry, at position 5, is 24:
// the smallest value that is out of range.
std::vector<unsigned char> model_with_index_out_of_range() {
  test::GltfBuilder b;
  b.node("Box", b.box_mesh(1, {0, 1, 2, 0, 2, 24}));
  return b.glb();
}

// The first bytes of a real TrueType file, cut short.
std::vector<unsigned char> cut_font() {
  std::ifstream in(loader::system_font_folder() / "DejaVuSans.ttf", std::ios::binary);
  std::vector<unsigned char> head(4096);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  return head;
}

// The head of a font whose table directory claims 32782 tables, far past the file's end.
std::vector<unsigned char> font_of_too_many_tables() {
  std::vector<unsigned char> head = cut_font();
  // Bytes 4 and 5 of a TrueType file hold the table count, high byte first: 0x800e is 32782. At 16
  // bytes a table record, the directory would need over 524000 bytes, while the file has 4096. The
  // rest of the head stays as it was, so the count alone causes the refusal.
  head[4] = 0x80;
  head[5] = 0x0e;
  return head;
}

// Where the setting of a component of the first object sits: after the file's name, its line
// and column (which move with the length of the component's type), then its place.
std::string at(int column) {
  // The column is that of the setting's opening quote, 73 plus the length of the component's type:
  // 77 for Text, 78 for Model and Image, 81 for Backdrop. Renaming "Thing" in `with_asset` would
  // shift them all.
  return ":1:" + std::to_string(column) + ": objects[0].components[0].settings.";
}

// A loop of presses is reported once, from the first object on it: A and B give one error, C
// another. A number beyond double stops the JSON parser itself, so that case has one error and no
// place, while float overflows are found later and each has its own. The huge file is refused by
// its size, 100 MiB against 64 MiB.
INSTANTIATE_TEST_SUITE_P(
    Files, BadContent,
    ::testing::Values(
        // Each line is what follows the file's name: its line and column, where known.
        BadFile{"deep", text(nested_objects(10000)),
                ":1:2687: values are nested more than 200 levels deep\n"},
        BadFile{"deep_setting", text(nested_setting(10000)),
                ":1:283: values are nested more than 200 levels deep\n"},
        BadFile{"huge", [](const fs::path& p) { write_huge(p, 100u * 1024u * 1024u); },
                ": the file is 104857600 bytes; scene files may hold at most 67108864\n"},
        BadFile{"cycle", text(press_cycle_scene),
                ":2:64: objects[0].components[0].settings.onPress: pressing \"A\" presses \"B\", "
                "which presses \"A\" again: the presses would never end\n"
                ":6:64: objects[2].components[0].settings.onPress: pressing \"C\" presses \"C\" "
                "again: the presses would never end\n"},
        BadFile{"overflowing_number", text(overflowing_number_scene),
                ": not valid JSON: number overflow parsing '1e999'\n"},
        BadFile{"float_overflow_pose", text(float_overflow_pose_scene),
                ":2:19: objects[0].position: expected [x, y, z], found [1e+39,0,0]\n"
                ":2:45: objects[0].scale: expected [x, y, z], found [1,-1e+39,1]\n"
                ":2:69: objects[0].euler: expected [x, y, z] in degrees, found [0,1e+39,0]\n"
                ":3:22: objects[1].rotation: expected a non-zero quaternion [x, y, z, w], found "
                "[1e+39,0,0,1]\n"},
        BadFile{"float_overflow_settings", text(float_overflow_settings_scene),
                ":2:71: objects[0].components[0].settings.value: expected float from 0 to 1, "
                "found the number -1e+39\n"
                ":3:66: objects[0].components[1].settings.orthographicSize: expected float above "
                "0, found the number 1e+39\n"
                ":4:66: objects[0].components[2].settings.pivot: expected vector2, found "
                "[0,1e+39]\n"},
        BadFile{"duplicates", text(duplicate_paths_scene),
                ":2:52: objects[0].children[1]: the name \"Prop\" is already used by a sibling; "
                "paths must be unique\n"
                ":3:3: objects[1]: the name \"Stage\" is already used by a sibling; paths must be "
                "unique\n"},
        BadFile{"missing_model", with_asset("Model", "model", "none.glb", std::nullopt),
                at(78) + "model: none.glb: cannot read the file\n"},
        BadFile{"corrupt_model",
                with_asset("Model", "model", "broken.glb", bytes_of("glTF garbage")),
                at(78) + "model: broken.glb: not a glTF 2.0 model that can be read: Too short data "
                         "size for glTF Binary.\n"},
        BadFile{"mesh_index_out_of_range",
                with_asset("Model", "model", "box.glb", model_with_index_out_of_range()),
                at(78) +
                    "model: box.glb: meshes[0].primitives[0]: index 5 is 24, out of range: the "
                    "primitive has 24 vertices\n"},
        BadFile{"corrupt_picture",
                with_asset("Image", "texture", "broken.png", bytes_of("\x89PNG not really")),
                at(78) + "texture: broken.png: not a PNG or JPEG picture\n"},
        BadFile{"picture_too_wide",
                with_asset("Image", "texture", "wide.png", test::png_header(100000, 1)),
                at(78) + "texture: wide.png: the picture is 100000x1 pixels; textures may be 1 to "
                         "4096 pixels a side\n"},
        BadFile{"picture_of_no_pixels",
                with_asset("Backdrop", "texture", "empty.png", test::png_header(0, 0)),
                at(81) + "texture: empty.png: the picture is 0x0 pixels; textures may be 1 to 4096 "
                         "pixels a side\n"},
        BadFile{"corrupt_font", with_asset("Text", "font", "cut.ttf", cut_font()),
                at(77) + "font: cut.ttf: not a TrueType font\n"},
        BadFile{"font_of_too_many_tables",
                with_asset("Text", "font", "many.ttf", font_of_too_many_tables()),
                at(77) + "font: many.ttf: not a TrueType font: its table directory runs past the "
                         "file's end\n"},
        BadFile{"missing_font", with_asset("Text", "font", "Nowhere.ttf", std::nullopt),
                at(77) + "font: Nowhere.ttf: cannot read the file\n"},
        BadFile{"unknown_alignment", with_asset("Text", "alignment", "diagonal", std::nullopt),
                at(77) + "alignment: expected one or two words of \"top\", \"middle\", "
                         "\"bottom\", \"left\", \"center\", \"right\"\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
