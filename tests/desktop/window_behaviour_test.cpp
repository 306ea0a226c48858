// The window at any size: the phone's screen fills as much as fits, centred with bars on the
// long sides, and a click lands where the fitted screen shows it. And its keys for time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/phone_fit.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_rect.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "tests/support/process.hpp"
#include "tests/support/virtual_display.hpp"

namespace {

namespace fs = std::filesystem;

TEST(PhoneFit, KeepsTheScreensProportionsCentredAndMapsPointsBack) {
  const engine::Vec2 screen(1080, 1920);
  struct Case {
    int area_w, area_h;
    float scale;
    int x, y, w, h;
  };
  // The smaller of the two ratios sets the scale, and the space left over is split evenly. For
  // 800x960, 800/1080 is about 0.74 and 960/1920 is 0.5, so the phone is 540x960 and the 260 spare
  // pixels leave 130 on the left. For 540x1200 the 240 spare rows leave 120 above.
  for (const Case c :
       {Case{540, 960, 0.5f, 0, 0, 540, 960}, Case{800, 960, 0.5f, 130, 0, 540, 960},
        Case{540, 1200, 0.5f, 0, 120, 540, 960}, Case{1080, 1920, 1.0f, 0, 0, 1080, 1920}}) {
    const desktop::PhoneFit fit = desktop::fit_phone(screen, c.area_w, c.area_h);
    EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.area_w << "x" << c.area_h;
    EXPECT_EQ(fit.x, c.x) << c.area_w << "x" << c.area_h;
    EXPECT_EQ(fit.y, c.y) << c.area_w << "x" << c.area_h;
    EXPECT_EQ(fit.width, c.w);
    EXPECT_EQ(fit.height, c.h);
    // The phone's top left corner is the screen's (0, 1920); its middle the screen's middle.
    EXPECT_EQ(fit.to_screen(screen, c.x, c.y), engine::Vec2(0, 1920));
    // Window pixels count down from the top while the screen's y counts up, so a mapping that
    // forgot the flip would still pass here but fail at the corner above.
    EXPECT_EQ(fit.to_screen(screen, c.x + c.w / 2, c.y + c.h / 2), engine::Vec2(540, 960));
    // The fitted area is half open: its left and top edges belong to it, while the row at y +
    // height is already outside.
    EXPECT_FALSE(fit.contains(c.x - 1, c.y + 1));
    EXPECT_FALSE(fit.contains(c.x + 1, c.y + c.h));
    EXPECT_TRUE(fit.contains(c.x, c.y));
  }
}

// A file that can't be opened reads as empty text, so callers may poll for one that the app has
// yet to create.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where the terms' Accept button is on the app's first screen.
engine::Vec2 accept_button() {
  // Runs the app's first scene in the test's own process and reads the button's place from it, so
  // the click follows the layout instead of a fixed position. The result is in screen units with y
  // counting up.
  host::register_everything();
  host::Options options;
  options.content = PLINTH_CONTENT_DIR;
  loader::BuildListFile list;
  EXPECT_TRUE(host::check_content(options.content, list).empty());
  auto world = host::make_world(options, list);
  EXPECT_TRUE(world->start(0));
  world->step_frames(2);
  engine::SceneObject* o = world->scene()->find("Canvas/PanelCGU/AcceptButton");
  const engine::UiRect* rect = o ? o->get<engine::UiRect>() : nullptr;
  EXPECT_NE(rect, nullptr);
  // The expectation above doesn't stop the function, so a missing button must still yield a point
  // rather than a null dereference.
  return rect ? rect->screen_center() : engine::Vec2(0.0f);
}

class WindowBehaviour : public ::testing::Test {
 protected:
  // Files left by an earlier run are cleared first, since wait_for would otherwise match their old
  // text at once.
  void SetUp() override {
    ASSERT_TRUE(display_.ok()) << display_.error();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Shared by the app and xdotool, so that both reach the same virtual display. The dummy audio
  // driver spares the test a sound device.
  std::vector<std::string> env() const {
    return {"DISPLAY=" + display_.name(), "SDL_AUDIODRIVER=dummy",
            "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
            "LSAN_OPTIONS=suppressions=" PLINTH_TEST_SOURCES "/third_party_leaks.supp"};
  }
  test::ProgramOutput xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return test::run_program(args, env());
  }
  // Polls for up to 20 seconds, but gives up early once the app has ended. The file is read before
  // the process is checked, so text already written counts even if the app has exited.
  bool wait_for(const fs::path& file, const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (read_file(file).find(text) != std::string::npos) return true;
      if (play_ && !play_->running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void open_window(const fs::path& transcript, std::vector<std::string> more = {}) {
    std::vector<std::string> argv{
        PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "play",
        "--scale",         "0.25",      "--transcript",     transcript.string()};
    argv.insert(argv.end(), more.begin(), more.end());
    play_ = std::make_unique<test::BackgroundProgram>(argv, env(), (dir_ / "out.txt").string(),
                                                      (dir_ / "err.txt").string());
    window_.clear();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window_.empty() && std::chrono::steady_clock::now() < until) {
      const test::ProgramOutput found = xdotool({"search", "--name", "^plinth play"});
      // The search prints one window id per line and the first is kept. No output leaves the id
      // empty, which keeps the loop trying until the deadline.
      window_ = found.out.substr(0, found.out.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window_.empty()) << read_file(dir_ / "err.txt");
  }

  // Large enough for the widest (800) and the tallest (1200) window tried below. Declared before
  // play_, so it is destroyed after it and the display outlives the app.
  test::VirtualDisplay display_{1000, 1300};
  // Named after the running test, so that tests don't share transcripts or recordings.
  fs::path dir_ = fs::path(PLINTH_TEST_OUTPUT) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::unique_ptr<test::BackgroundProgram> play_;
  std::string window_;
};

TEST_F(WindowBehaviour, AResizedWindowShowsThePhoneLargerAndClicksLandThroughTheFit) {
  const engine::Vec2 accept = accept_button();
  struct Case {
    int w, h;  // the window's new size; the phone is 540x960 within it
    int x, y;  // where the phone's top left then is
  };
  for (const Case c : {Case{540, 960, 0, 0}, Case{800, 960, 130, 0}, Case{540, 1200, 0, 120}}) {
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    const fs::path transcript = dir_ / ("transcript-" + size + ".txt");
    open_window(transcript);
    // The click must wait until the app has reported this panel hidden.
    ASSERT_TRUE(wait_for(transcript, "hidden    Canvas/PanelSculptAnim")) << read_file(transcript);
    // At the display's corner, so that the grown window stays on it.
    xdotool({"windowmove", "--sync", window_, "0", "0"});
    ASSERT_EQ(
        xdotool({"windowsize", "--sync", window_, std::to_string(c.w), std::to_string(c.h)}).status,
        0);
    // The resize reaches the window before the pointer's events, which follow it.
    const int x = c.x + static_cast<int>(accept.x * 0.5f);
    // Half scale with y flipped: a button at y 480 would lie (1920 - 480) * 0.5 = 720 pixels below
    // the phone's top, so at 840 in the 540x1200 window, whose top bar is 120.
    const int y = c.y + static_cast<int>((1920.0f - accept.y) * 0.5f);
    xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));  // a press a person makes
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(wait_for(transcript, "shown     Canvas/PanelPresentation"))
        << size << ": the click at " << x << "," << y << " missed Accept\n"
        << read_file(transcript);
    xdotool({"key", "--window", window_, "Escape"});
    // The app must be gone before the next size opens its own window, or the search by title could
    // find the old one.
    EXPECT_EQ(play_->wait(20.0), 0) << read_file(dir_ / "err.txt");
    play_.reset();
  }
}

// Keys pressed while paused build on each other: the time scale steps down once for each `[`,
// though no frame has run between them to set it.
TEST_F(WindowBehaviour, TheTimeScaleKeysStepOnWhilePaused) {
  const fs::path transcript = dir_ / "transcript.txt";
  const fs::path recording = dir_ / "keys.scenario";
  open_window(transcript, {"--record", recording.string()});
  ASSERT_TRUE(wait_for(transcript, "hidden    Canvas/PanelSculptAnim")) << read_file(transcript);
  // Space pauses and the last space resumes; the three brackets between them should step through
  // 0.5, 0.25 and 0.1.
  xdotool(
      {"key", "--window", window_, "space", "bracketleft", "bracketleft", "bracketleft", "space"});
  ASSERT_TRUE(wait_for(recording, "timescale 0.1")) << read_file(recording);
  const std::string lines = read_file(recording);
  const auto half = lines.find("timescale 0.5");
  const auto quarter = lines.find("timescale 0.25");
  EXPECT_TRUE(half != std::string::npos && quarter != std::string::npos && half < quarter &&
              quarter < lines.find("timescale 0.1"))
      << lines;
  // Searching from just past the first match finds only a second one, which would mean a key had
  // started again from the unchanged scale instead of from the step before.
  EXPECT_EQ(lines.find("timescale 0.5", half + 1), std::string::npos) << lines;
  xdotool({"key", "--window", window_, "Escape"});
  EXPECT_EQ(play_->wait(20.0), 0) << read_file(dir_ / "err.txt");
}

}  // namespace
