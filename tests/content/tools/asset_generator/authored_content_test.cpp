// The generator on scene files made for the test: what it reads from them, what it refuses,
// what it makes of names it has no design or recipe for, and how it writes and checks a folder.
// libstb holds the decoder; the header alone declares it.
#define STB_VORBIS_HEADER_ONLY
#include <gtest/gtest.h>
#include <stb_vorbis.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/tools/asset_generator/asset_set.hpp"
#include "content/tools/asset_generator/map_image.hpp"

namespace assetgen {
namespace {

// Gives each test a folder with an empty "scenes" inside it, named after the process and the test
// so that runs side by side do not meet. SetUp also deletes what an interrupted run may have left
// under the same name.
class SceneFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("plinth_asset_generator_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Needs the scenes folder to exist. The stream closes before the function returns, so the
  // generator can read the file right away.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "scenes" / name) << text;
  }

  std::filesystem::path dir_;
};

// The names Lighthouse and Foghorn stand for content that has no design or recipe. The lengths
// 2.25 and 1.5 are exact in binary, which lets the tests compare them with plain equality after
// they have passed through JSON, floats and glTF.
constexpr const char* lighthouse_scene = R"({
  "assets": {
    "controllers": {
      "Lighthouse": {
        "clips": [{"name": "Rest", "length": 1, "keys": []}, {"name": "Blink", "length": 2.25, "keys": []}],
        "rest": ["Rest"]
      }
    },
    "sounds": {"Foghorn": {"length": 1.5}}
  },
  "objects": []
})";

// Two pins that reach their tips by different routes: the first leaves anchor and pivot at their
// defaults, the second authors both.
constexpr const char* map_scene = R"({
  "objects": [{"name": "Canvas", "children": [{
    "name": "MapImage",
    "components": [{"type": "UiRect", "settings": {"size": [1000, 1000]}}],
    "children": [
      {"name": "PinOldHarbour", "components": [{"type": "UiRect", "settings": {"anchoredPosition": [-200, 100], "size": [100, 120]}}]},
      {"name": "PinMuseum", "components": [{"type": "UiRect", "settings": {"anchor": [0, 0], "pivot": [0.5, 0], "anchoredPosition": [300, 400], "size": [80, 80]}}]}
    ]
  }]}]
})";

TEST_F(SceneFolder, ReadsControllersSoundsAndPinsFromEveryScene) {
  write("a.scene.json", lighthouse_scene);
  write("b.scene.json", map_scene);
  // Not valid JSON, so reading would fail if the generator opened files other than those ending in
  // .scene.json.
  write("notes.json", "not a scene");
  std::string error;
  const auto content = read_authored_content(dir_ / "scenes", error);
  ASSERT_TRUE(content) << error;
  // An ASSERT, since the first element is used next. The map scene has no controllers, so the
  // single sculpture has to come from the other file.
  ASSERT_EQ(content->sculptures.size(), 1u);
  const AuthoredSculpture& s = content->sculptures[0];
  EXPECT_EQ(s.name, "Lighthouse");
  // The scene is recorded as the bare file name, without its folder.
  EXPECT_EQ(s.scene, "a.scene.json");
  ASSERT_EQ(s.clips.size(), 2u);
  EXPECT_EQ(s.clips[1].name, "Blink");
  EXPECT_EQ(s.clips[1].length, 2.25f);
  EXPECT_EQ(s.rest, std::vector<std::string>{"Rest"});
  ASSERT_EQ(content->sounds.size(), 1u);
  EXPECT_EQ(content->sounds[0].length, 1.5f);

  ASSERT_TRUE(content->map);
  EXPECT_EQ(content->map->size, glm::vec2(1000, 1000));
  ASSERT_EQ(content->map->pins.size(), 2u);
  // Centred anchor and pivot: the tip is the bottom of the rect around its position.
  EXPECT_EQ(content->map->pins[0].tip, glm::vec2(300, 540));
  // Anchored at the corner, pivot at its bottom: the position is the tip.
  EXPECT_EQ(content->map->pins[1].tip, glm::vec2(300, 400));
  EXPECT_EQ(map_picture_size(*content->map), glm::ivec2(768, 768));
}

// Each case puts its own files in the folder and looks for a fragment of the error. Where two
// scenes disagree, the error must name b.scene.json, the later by name, so scenes have to be read
// in a fixed order and not in whatever order the directory lists them.
TEST_F(SceneFolder, RefusesWhatItCannotReadWithTheFileNamed) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* in_error;
  } cases[] = {
      {"no scene files", {}, "no scene files"},
      {"not JSON", {{"a.scene.json", "{ nope"}}, "a.scene.json"},
      {"a controller authored twice, differently",
       {{"a.scene.json", lighthouse_scene},
        {"b.scene.json",
         R"({"assets": {"controllers": {"Lighthouse": {"clips": [{"name": "Rest", "length": 2}]}}}})"}},
       "b.scene.json: controller Lighthouse differs"},
      {"a sound authored twice, differently",
       {{"a.scene.json", lighthouse_scene},
        {"b.scene.json", R"({"assets": {"sounds": {"Foghorn": {"length": 3}}}})"}},
       "b.scene.json: sound Foghorn differs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case; otherwise a file of the previous case would be read too
    // and could cause the error in its place.
    std::filesystem::remove_all(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "scenes");
    for (const auto& [name, text] : c.files) write(name, text);
    std::string error;
    EXPECT_FALSE(read_authored_content(dir_ / "scenes", error));
    EXPECT_NE(error.find(c.in_error), std::string::npos) << error;
  }
}

TEST_F(SceneFolder, NamesWithoutADesignGetAPlainStatueAndAChimeOfTheAuthoredLengths) {
  write("a.scene.json", lighthouse_scene);
  std::string error;
  const auto content = read_authored_content(dir_ / "scenes", error);
  ASSERT_TRUE(content) << error;
  // Generates in memory only; nothing is written to the folder, so the files are looked up by
  // their path relative to the asset root.
  const std::vector<GeneratedFile> files = generate_assets(*content);

  const auto model = std::find_if(files.begin(), files.end(), [](const GeneratedFile& f) {
    return f.path == "models/Lighthouse.glb";
  });
  ASSERT_NE(model, files.end());
  tinygltf::TinyGLTF loader;
  tinygltf::Model m;
  std::string warning;
  ASSERT_TRUE(loader.LoadBinaryFromMemory(&m, &error, &warning, model->bytes.data(),
                                          static_cast<unsigned int>(model->bytes.size())));
  ASSERT_EQ(m.animations.size(), 2u);
  EXPECT_EQ(m.animations[1].name, "Blink");
  const int input = m.animations[1].samplers[0].input;
  // The maximum of a sampler's input accessor is the time of its last key, which is what gives the
  // clip its length. The clip Blink has no authored keys, yet the plain statue's animation must
  // still last the full 2.25 seconds.
  EXPECT_EQ(m.accessors[static_cast<std::size_t>(input)].maxValues[0], 2.25);

  const auto sound = std::find_if(files.begin(), files.end(), [](const GeneratedFile& f) {
    return f.path == "sounds/Foghorn.ogg";
  });
  ASSERT_NE(sound, files.end());
  int channels = 0;
  int rate = 0;
  short* samples = nullptr;
  // 33075 samples over the authored 1.5 seconds is 22050 samples a second. The decoder returns a
  // negative number when it fails, which would not match either.
  EXPECT_EQ(stb_vorbis_decode_memory(sound->bytes.data(), static_cast<int>(sound->bytes.size()),
                                     &channels, &rate, &samples),
            33075);
  // The decoder allocates the samples with malloc and leaves them to the caller.
  std::free(samples);
}

// Goes through the life of an asset folder in order: missing, written, tampered with, written
// again. Each step starts from the folder the previous one left.
TEST_F(SceneFolder, WritingRemovesStaleAssetsAndCheckingReportsEveryDifference) {
  write("a.scene.json", lighthouse_scene);
  std::string error;
  const auto content = read_authored_content(dir_ / "scenes", error);
  ASSERT_TRUE(content);
  const std::vector<GeneratedFile> files = generate_assets(*content);
  const std::filesystem::path out = dir_ / "assets";
  // The folder does not exist yet, so each generated file must count as one difference, and a
  // missing folder must not be an error of its own.
  EXPECT_EQ(compare_assets(files, out).size(), files.size()) << "everything missing";

  ASSERT_TRUE(write_assets(files, out, error)) << error;
  EXPECT_TRUE(compare_assets(files, out).empty());

  const auto sound = std::find_if(files.begin(), files.end(), [](const GeneratedFile& f) {
    return f.path == "sounds/Foghorn.ogg";
  });
  ASSERT_NE(sound, files.end());
  // The models folder exists only because write_assets has just made it; without that the stream
  // would fail silently and there would be no stale file to find.
  std::ofstream(out / "models/Old.glb") << "stale";
  std::ofstream(out / "notes.txt") << "not ours";
  std::ofstream(out / "sounds/Foghorn.ogg") << "edited by hand";
  // The order of the list is part of the check. "edited by hand" is 14 bytes, and the stream
  // replaced the old content instead of adding to it. notes.txt is absent because it lies outside
  // the generated folders.
  EXPECT_EQ(compare_assets(files, out),
            (std::vector<std::string>{"models/Old.glb: not generated",
                                      "sounds/Foghorn.ogg: differs (14 bytes on disk, " +
                                          std::to_string(sound->bytes.size()) + " generated)"}));
  ASSERT_TRUE(write_assets(files, out, error)) << error;
  EXPECT_TRUE(compare_assets(files, out).empty());
  EXPECT_FALSE(std::filesystem::exists(out / "models/Old.glb"));
  EXPECT_TRUE(std::filesystem::exists(out / "notes.txt"))
      << "only the generated folders are pruned";
}

}  // namespace
}  // namespace assetgen
