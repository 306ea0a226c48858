// Reference pictures of the app's screens, drawn from the demo content by scenarios and compared
// with tests/render/reference/*.png within a tolerance suited to the rasteriser. On a failure
// the picture and its difference image are written to the build folder. Pictures are compared
// at half the screen's size, which still shows a hidden button or a wrong fill.
//
// To accept new pictures after a deliberate change of a screen:
//   PLINTH_UPDATE_REFERENCES=1 build/dev/tests/render_tests --gtest_filter='Reference*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/scene.hpp"
#include "engine/ui/progress_bar.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "loader/build_list_file.hpp"
#include "sim/output/recorder.hpp"
#include "sim/output/shot_taker.hpp"
#include "sim/runner/runner.hpp"
#include "sim/scenario/scenario.hpp"
#include "tests/support/gl_fixture.hpp"
#include "tests/support/picture_compare.hpp"

namespace {

namespace fs = std::filesystem;

struct Screen {
  const char* name;
  const char* scenario;  // ends with the moment to draw
};

const Screen screens[] = {
    {"terms", "wait 1 frames\n"},
    {"map_zoomed",
     "load Map\nwait 500ms\npinch CanvasMap/MapFrame/MapImage 1.5 over 600ms\n"
     "drag CanvasMap/MapFrame/MapImage -200 150 over 400ms\nwait 1s\n"},
    {"ar_mid_clip",
     "load OldHarbour\nwait 200ms\ntap Overlay/FindButton\ntrack found ARSession/Quay\n"
     "wait 1100ms\ntap Overlay/PlayButton\nwait 3s\n"},
    {"loading_bar_half",
     "load OldHarbour\nwait 200ms\ntap Overlay/FindButton\ntrack found ARSession/Quay\n"
     "wait 1100ms\ntrack lost ARSession/Quay\nwait 6s\ntrack found ARSession/Quay\nwait 1s\n"},
    {"gallery_orbited",
     "load Gallery\nwait 1s\ntap GalleryCanvas/DancerButton\nwait 1s\n"
     "tap GalleryCanvas/OrbitButton\ndrag GalleryCanvas 300 0 over 600ms\nwait 500ms\n"},
};

// Runs a scenario on the demo content, from the app's start, and keeps the world.
class Visit {
 public:
  explicit Visit(const std::string& scenario) {
    host::register_everything();
    host::Options options;
    options.content = PLINTH_CONTENT_DIR;
    EXPECT_TRUE(host::check_content(options.content, list_).empty());
    world_ = host::make_world(options, list_);
    transcript_ = std::make_unique<sim::Transcript>(text_, sim::Format::text, false,
                                                    world_->clock().frame_step());
    recorder_ = std::make_unique<sim::Recorder>(*world_, *transcript_);
    sim::Runner runner(*world_, *transcript_);
    auto parsed = sim::parse_scenario(scenario, "reference");
    EXPECT_TRUE(parsed.ok());
    if (!parsed) return;
    EXPECT_TRUE(world_->start(0));
    EXPECT_TRUE(runner.run(*parsed).passed()) << text_.str();
  }
  engine::World& world() { return *world_; }
  engine::Scene& scene() { return *world_->scene(); }

 private:
  loader::BuildListFile list_;
  std::unique_ptr<engine::World> world_;
  std::ostringstream text_;
  std::unique_ptr<sim::Transcript> transcript_;
  std::unique_ptr<sim::Recorder> recorder_;
};

render::Picture half(const render::Picture& p) {
  return sim::thumbnail_of(p, p.width / 2);
}

fs::path reference_of(const std::string& name) {
  return fs::path(PLINTH_REFERENCE_DIR) / (name + ".png");
}

// The comparison of `actual` with its reference; on a difference the picture and its difference
// image are written beside the build, for a look.
test::Comparison against_reference(const std::string& name, const render::Picture& actual,
                                   const std::string& label) {
  const render::Picture expected = test::read_png(reference_of(name).string());
  const test::Comparison c = test::compare(expected, actual);
  if (!c.within({})) {
    const fs::path out = PLINTH_DIFFERENCE_DIR;
    fs::create_directories(out);
    render::write_png(actual, (out / (label + ".actual.png")).string());
    render::write_png(test::difference_image(expected, actual),
                      (out / (label + ".difference.png")).string());
  }
  return c;
}

class ReferencePicture : public testing::TestWithParam<Screen> {};

TEST_P(ReferencePicture, MatchesWithinTheRasterisersTolerance) {
  test::Painter* painter = test::Painter::shared();
  ASSERT_TRUE(painter);
  const Screen& s = GetParam();
  Visit visit(s.scenario);
  const render::Picture actual = half(painter->draw(visit.world()));
  if (const char* update = std::getenv("PLINTH_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(render::write_png(actual, reference_of(s.name).string()));
    GTEST_SKIP() << "wrote " << reference_of(s.name);
  }
  ASSERT_TRUE(fs::exists(reference_of(s.name)))
      << reference_of(s.name) << " is missing; write it with PLINTH_UPDATE_REFERENCES=1";
  const test::Comparison c = against_reference(s.name, actual, s.name);
  EXPECT_TRUE(c.within({})) << s.name << ": " << c.describe() << "; see " << PLINTH_DIFFERENCE_DIR
                            << "/" << s.name << ".difference.png";
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferencePicture, testing::ValuesIn(screens),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

struct Change {
  const char* name;
  const char* reference;
  std::function<void(engine::Scene&)> make;
};

class ReferencePictureChange : public testing::TestWithParam<Change> {};

// The comparison is sharp enough: a small change of a screen is caught.
TEST_P(ReferencePictureChange, FailsItsComparison) {
  test::Painter* painter = test::Painter::shared();
  ASSERT_TRUE(painter);
  const Change& change = GetParam();
  const Screen* screen = nullptr;
  for (const Screen& s : screens)
    if (std::string(s.name) == change.reference) screen = &s;
  ASSERT_TRUE(screen);
  ASSERT_TRUE(fs::exists(reference_of(change.reference)));
  Visit visit(screen->scenario);
  change.make(visit.scene());
  const render::Picture actual = half(painter->draw(visit.world()));
  const test::Comparison c =
      against_reference(change.reference, actual, std::string("changed_") + change.name);
  EXPECT_TRUE(c.same_size);
  EXPECT_FALSE(c.within({})) << change.name << " went unseen: " << c.describe();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReferencePictureChange,
    testing::Values(
        Change{"hidden_accept_button", "terms",
               [](engine::Scene& s) { s.find("Canvas/PanelCGU/AcceptButton")->set_active(false); }},
        Change{"wrong_fill", "loading_bar_half",
               [](engine::Scene& s) {
                 s.find("Overlay/TrackingBar")->get<engine::ProgressBar>()->set_value(0.8f);
               }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
