// Asset paths of scene files stay inside the content folder, as scene files stay inside the
// build list's: no absolute path, no "..", no link that leads out; the refusal names the
// setting and the path as written.
#include "loader/readers/content_path.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/engine_types.hpp"
#include "loader/format/engine_setting_parsers.hpp"
#include "loader/scene_file.hpp"
#include "tests/support/gltf_builder.hpp"
#include "tests/support/png_bytes.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Written {
  const char* path;
  const char* refusal;  // empty: usable
};

// Each case is judged on the spelling of the path alone: no folder is set up here, unlike in
// ContentAssets below, so links play no part.
class UnusablePath : public testing::TestWithParam<Written> {};

TEST_P(UnusablePath, FollowsTheRuleAsWritten) {
  // value_or("") turns "no refusal" into the empty string, so usable and refused paths go through
  // one comparison. The whole message is compared, so a change of wording fails here too.
  const auto why = loader::unusable_path(GetParam().path, loader::asset_path_rule);
  EXPECT_EQ(why.value_or(""), GetParam().refusal) << GetParam().path;
}

// Only a path part that is exactly ".." counts: "a..b/c.." has dots inside its names and is
// usable. "assets/.." is refused although it would resolve to the content folder itself, because
// the rule reads the parts and does not work out where they end.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusablePath,
    testing::Values(
        Written{"assets/images/map.png", ""}, Written{"./map.png", ""}, Written{"a..b/c..", ""},
        Written{"", "the file path is empty"},
        Written{
            "/etc/shadow",
            R"("/etc/shadow" is an absolute path; assets are named relative to the content folder)"},
        Written{"//x",
                R"("//x" is an absolute path; assets are named relative to the content folder)"},
        Written{"../x.png", R"("../x.png" leaves the content folder (".."))"},
        Written{"assets/../../x.png", R"("assets/../../x.png" leaves the content folder (".."))"},
        Written{"assets/..", R"("assets/.." leaves the content folder (".."))"}));

// A content folder in a temporary folder that also holds a picture outside it.
class ContentAssets : public testing::Test {
 protected:
  // Runs before each test, so the two registrations are repeated when several tests share a
  // process. They come before any scene is loaded, as load() names components by type.
  void SetUp() override {
    engine::register_engine_types();
    loader::register_engine_setting_parsers();
    // The process id and test name keep parallel runs apart. A parameterised test's name holds a
    // slash, as in "NamesTheSettingAndNothingOutside/0", so root_ may lie one level deeper;
    // create_directories makes the levels in between.
    root_ =
        fs::temp_directory_path() / ("plinth_content_path_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same id may have left: create_symlink throws if the
    // link's name is already taken.
    fs::remove_all(root_);
    fs::create_directories(content() / "images");
    write(root_ / "outside.png", test::png_of(2, 2, 0xFF0000FF));
    write(content() / "images" / "in.png", test::png_of(2, 2, 0x00FF00FF));
    test::GltfBuilder b;
    b.node("Box", b.box_mesh(0.5f));
    write(root_ / "outside.glb", b.glb());
    fs::create_symlink(root_ / "outside.png", content() / "out.png");
    fs::create_symlink(root_ / "outside.glb", content() / "out.glb");
    // A relative target is resolved from the folder that holds the link, so this one stays inside
    // content(). The links to root_ lead out: two at a file, and "up" at a folder, which puts the
    // link in the middle of "up/outside.png".
    fs::create_symlink("images/in.png", content() / "in_link.png");
    fs::create_symlink(root_, content() / "up");
  }
  // remove_all deletes links without following them, so "up", which points back at root_, causes
  // no loop.
  void TearDown() override { fs::remove_all(root_); }

  fs::path content() const { return root_ / "content"; }

  static void write(const fs::path& file, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // write returns. Binary mode keeps the bytes as given.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Wraps one component's JSON in a scene with a single object and gives back the load's errors,
  // empty when it loaded. The lambda fills a local by reference, so this relies on start_with
  // calling it before returning.
  engine::Errors load(const std::string& component) {
    engine::Errors errors;
    w_.start_with([&](engine::Scene& scene) {
      if (auto loaded = loader::load_scene_text(
              R"({"objects": [{"name": "A", "components": [)" + component + "]}]}",
              "home.scene.json", scene, content());
          !loaded)
        errors = loaded.errors();
    });
    return errors;
  }

  fs::path root_;
  test::TestWorld w_;
};

TEST_F(ContentAssets, PicturesInsideOrThroughALinkThatStaysInsideAreRead) {
  for (const char* path : {"images/in.png", "in_link.png", "./images/in.png"}) {
    const auto errors =
        load(std::string(R"({"type": "Backdrop", "settings": {"texture": ")") + path + "\"}}");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << path << ": " << errors.front().text();
  }
}

struct Refused {
  const char* component;
  const char* text;
};

// Adds a parameter to the existing fixture, so each case gets its own fresh folder and world.
class ContentAssetsRefused : public ContentAssets, public testing::WithParamInterface<Refused> {};

TEST_P(ContentAssetsRefused, NamesTheSettingAndNothingOutside) {
  const auto errors = load(GetParam().component);
  // Stops the test unless there is exactly one error, since the next lines index it.
  ASSERT_EQ(errors.size(), 1u) << GetParam().component;
  EXPECT_THAT(errors[0].text(), HasSubstr(GetParam().text));
  // A link such as "out.png" resolves to root_/outside.png; the message may quote the path as
  // written but not that place.
  EXPECT_THAT(errors[0].text(), testing::Not(HasSubstr(root_.string() + "/outside")));
}

// Each expected text starts with the setting's name, across three component types. "out.png" has
// nothing wrong in its spelling and is caught only by following the link.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentAssetsRefused,
    testing::Values(
        Refused{R"({"type": "Backdrop", "settings": {"texture": "../outside.png"}})",
                R"(settings.texture: "../outside.png" leaves the content folder (".."))"},
        Refused{R"({"type": "Backdrop", "settings": {"texture": "out.png"}})",
                R"(settings.texture: "out.png" leads out of the content folder through a link)"},
        Refused{R"({"type": "Backdrop", "settings": {"texture": "up/outside.png"}})",
                R"(settings.texture: "up/outside.png" leads out of the content folder through )"
                R"(a link)"},
        Refused{R"({"type": "Text", "settings": {"font": "/etc/shadow", "text": "x"}})",
                R"(settings.font: "/etc/shadow" is an absolute path; assets are named relative )"
                R"(to the content folder)"},
        Refused{R"({"type": "Text", "settings": {"font": "..", "text": "x"}})",
                R"(settings.font: ".." leaves the content folder (".."))"},
        Refused{R"({"type": "Model", "settings": {"model": "out.glb"}})",
                R"(settings.model: "out.glb" leads out of the content folder through a link)"}));

// Here the path sits in the scene's assets block, not in a component's settings, so it reaches the
// check by another way. Only the first error is looked at; more may follow it.
TEST_F(ContentAssets, AControllersModelIsHeldInsideToo) {
  engine::Errors errors;
  w_.start_with([&](engine::Scene& scene) {
    if (auto loaded = loader::load_scene_text(
            R"({"assets": {"controllers": {"M": {"model": "../outside.glb", "clips": [],
            "states": []}}},
            "objects": [{"name": "A", "components": [{"type": "AnimationPlayer",
            "settings": {"controller": "M"}}]}]})",
            "home.scene.json", scene, content());
        !loaded)
      errors = loaded.errors();
  });
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0].text(),
              HasSubstr(R"("model": "../outside.glb" leaves the content folder (".."))"));
}

}  // namespace
