// `plinth play` as a person uses it: a window on a virtual X server of its own, driven with
// xdotool's mouse, wheel and keys. What happened is read back from the transcript the window
// writes; one shot is compared with a reference picture; the recording is replayed by
// `plinth run` to the window's transcript. And without a display, play says so and the other
// commands do not care.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/scene.hpp"
#include "engine/ui/ui_rect.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/output/recorder.hpp"
#include "sim/runner/runner.hpp"
#include "tests/support/picture_compare.hpp"
#include "tests/support/process.hpp"
#include "tests/support/virtual_display.hpp"

namespace {

namespace fs = std::filesystem;

constexpr float scale = 0.4f;
constexpr float screen_height = 1920.0f;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where a UI object is on the window's screen now: the window's recording replayed here, in a
// fresh run of the app, is the window's state (the wait it has not written yet changes no
// layout).
engine::Vec2 where_now(const fs::path& recording, const std::string& path) {
  host::register_everything();
  host::Options options;
  options.content = PLINTH_CONTENT_DIR;
  loader::BuildListFile list;
  EXPECT_TRUE(host::check_content(options.content, list).empty());
  auto world = host::make_world(options, list);
  std::ostringstream ignored;
  sim::Transcript transcript(ignored, sim::Format::text, false, world->clock().frame_step());
  sim::Runner runner(*world, transcript);
  EXPECT_TRUE(world->start(0));
  auto parsed = sim::parse_scenario(read_file(recording), recording.string());
  if (parsed) runner.run(*parsed);
  world->step_frames(2);
  engine::SceneObject* o = world->scene()->find(path);
  const engine::UiRect* rect = o ? o->get<engine::UiRect>() : nullptr;
  EXPECT_NE(rect, nullptr) << "nothing at " << path << " in " << world->scene()->name();
  return rect ? rect->screen_center() : engine::Vec2(0.0f);
}

class PlayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.ok()) << display_.error();
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "shots");
  }

  std::vector<std::string> env() const {
    // The window's process under the sanitizers: the leak checker is told of a library's leak.
    return {"DISPLAY=" + display_.name(), "SDL_AUDIODRIVER=dummy",
            "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
            "LSAN_OPTIONS=suppressions=" PLINTH_TEST_SOURCES "/third_party_leaks.supp"};
  }
  test::ProgramOutput xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return test::run_program(args, env());
  }
  // Waits until `file` holds `text`; false after `seconds`.
  bool wait_for(const fs::path& file, const std::string& text, double seconds = 20.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (read_file(file).find(text) != std::string::npos) return true;
      if (play_ && !play_->running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits until `text` is in the file at least `times` times.
  bool wait_for_count(const fs::path& file, const std::string& text, int times) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      const std::string now = read_file(file);
      int found = 0;
      for (auto at = now.find(text); at != std::string::npos; at = now.find(text, at + 1)) ++found;
      if (found >= times) return true;
      if (play_ && !play_->running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void open_window(std::vector<std::string> more = {}) {
    std::vector<std::string> argv{PLINTH_EXECUTABLE,  "--content",
                                  PLINTH_CONTENT_DIR, "play",
                                  "--scale",          "0.4",
                                  "--transcript",     transcript_.string(),
                                  "--record",         recording_.string(),
                                  "--shots",          (dir_ / "shots").string(),
                                  "--keep-urls"};
    argv.insert(argv.end(), more.begin(), more.end());
    play_ = std::make_unique<test::BackgroundProgram>(argv, env(), (dir_ / "out.txt").string(),
                                                      (dir_ / "err.txt").string());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window_.empty() && std::chrono::steady_clock::now() < until) {
      const test::ProgramOutput found = xdotool({"search", "--name", "^plinth play"});
      window_ = found.out.substr(0, found.out.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window_.empty()) << "no window; plinth play said: " << read_file(dir_ / "err.txt");
  }
  // The pointer over a screen point of the app (pixels, y up).
  void point_at(engine::Vec2 screen) {
    const int x = static_cast<int>(screen.x * scale);
    const int y = static_cast<int>((screen_height - screen.y) * scale);
    EXPECT_EQ(
        xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}).status,
        0);
  }
  void click(const std::string& path) {
    point_at(where_now(recording_, path));
    xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    xdotool({"mouseup", "1"});
  }

  test::VirtualDisplay display_{1000, 1000};
  // A folder for each test, as CTest runs them side by side.
  fs::path dir_ = fs::path(PLINTH_TEST_OUTPUT) /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path transcript_ = dir_ / "transcript.txt";
  fs::path recording_ = dir_ / "visit.scenario";
  std::unique_ptr<test::BackgroundProgram> play_;
  std::string window_;
};

TEST_F(PlayWindow, AcceptOpenTheMapPinchItTapAPinAndReplayTheRecording) {
  open_window();
  ASSERT_TRUE(wait_for(transcript_, "hidden    Canvas/PanelSculptAnim")) << read_file(transcript_);

  click("Canvas/PanelCGU/AcceptButton");
  ASSERT_TRUE(wait_for(transcript_, "shown     Canvas/PanelPresentation"))
      << read_file(transcript_);
  click("Canvas/PanelPresentation/MapButton");
  ASSERT_TRUE(wait_for(transcript_, "scene     Map")) << read_file(transcript_);

  // Three notches of the wheel over the map, each a pinch of its own: the next notch waits for
  // the pinch of the one before to end, so how they group never depends on the machine's speed.
  point_at({700.0f, 1200.0f});
  for (int notch = 0; notch < 3; ++notch) {
    xdotool({"click", "4"});
    ASSERT_TRUE(wait_for_count(recording_, "touch up 4", notch + 1)) << read_file(recording_);
  }
  EXPECT_NE(read_file(recording_).find("touch down 3 "), std::string::npos);

  click("CanvasMap/MapFrame/MapImage/PinCathedral");
  ASSERT_TRUE(wait_for(transcript_, "shown     CanvasInfo/Locations/Cathedral"))
      << read_file(transcript_);
  EXPECT_NE(read_file(recording_).find("tap CanvasMap/MapFrame/MapImage/PinCathedral"),
            std::string::npos);

  xdotool({"key", "p"});
  fs::path shot;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (shot.empty() && std::chrono::steady_clock::now() < until) {
    for (const auto& entry : fs::directory_iterator(dir_ / "shots"))
      if (entry.path().extension() == ".png") shot = entry.path();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(shot.empty()) << "no shot was written";  // whole: the window renames it when done
  EXPECT_EQ(shot.filename().string().rfind("Map-", 0), 0u) << shot;
  const std::string reference = PLINTH_TEST_REFERENCES "/map_with_cathedral.png";
  const render::Picture expected = test::read_png(reference);
  const render::Picture actual = test::read_png(shot.string());
  ASSERT_FALSE(expected.empty()) << "no reference " << reference << "; look at " << shot
                                 << " and copy it there if it is right";
  const test::Comparison picture = test::compare(expected, actual);
  if (!picture.within({})) {
    const fs::path difference = dir_ / "map_with_cathedral.difference.png";
    render::write_png(test::difference_image(expected, actual), difference.string());
    ADD_FAILURE() << shot << " differs from " << reference << ": " << picture.describe()
                  << "; the difference is in " << difference;
  }

  xdotool({"key", "Escape"});
  EXPECT_EQ(play_->wait(20.0), 0) << read_file(dir_ / "err.txt");

  const std::string transcript = read_file(transcript_);
  const test::ProgramOutput replay =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "run", recording_});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, transcript) << "the recording:\n" << read_file(recording_);
}

// A scenario replayed in the window does what `plinth run` does with it, frame by frame; then
// the window carries on by hand.
TEST_F(PlayWindow, ReplaysAScenarioAsPlinthRunDoes) {
  const std::string scenario = PLINTH_TEST_SOURCES "/../scenarios/consent.scenario";
  const test::ProgramOutput run =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "run", scenario});
  ASSERT_EQ(run.status, 0) << run.err;
  open_window({"--replay", scenario});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (read_file(transcript_).size() < run.out.size() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(transcript_).substr(0, run.out.size()), run.out);
  point_at({540.0f, 960.0f});  // keys go to the window under the pointer
  xdotool({"key", "Escape"});
  EXPECT_EQ(play_->wait(20.0), 0) << read_file(dir_ / "err.txt");
  EXPECT_NE(read_file(recording_).find("tap Canvas/PanelCGU/AcceptButton"), std::string::npos)
      << "the replayed lines are recorded too";
}

// A scenario's own header (frame rate, screen, seed) holds in the window as in `plinth run`: the
// note a second in lands on frame 30 in both.
TEST_F(PlayWindow, AReplayTakesTheScenariosOwnHeaderAsRunDoes) {
  const std::string scenario = PLINTH_TEST_SOURCES "/header_fps30.scenario";
  const test::ProgramOutput run =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "run", scenario});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.out.find("30 "), std::string::npos) << run.out;
  open_window({"--replay", scenario});
  ASSERT_TRUE(wait_for(transcript_, "one second")) << read_file(transcript_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (read_file(transcript_).size() < run.out.size() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(transcript_).substr(0, run.out.size()), run.out);
  point_at({360.0f, 640.0f});
  xdotool({"key", "Escape"});
  EXPECT_EQ(play_->wait(20.0), 0) << read_file(dir_ / "err.txt");
}

// A recording that cannot be kept is no success: the window says so and exits with 2.
TEST_F(PlayWindow, ARecordingThatCannotBeWrittenIsExitTwoWithTheReason) {
  recording_ = "/dev/full";
  open_window();
  point_at({540.0f, 960.0f});
  xdotool({"key", "Escape"});
  EXPECT_EQ(play_->wait(20.0), 2);
  EXPECT_NE(read_file(dir_ / "err.txt").find("/dev/full: cannot write the recording"),
            std::string::npos)
      << read_file(dir_ / "err.txt");
}

// A replay is read and checked as `plinth run` reads and checks a scenario, before any window:
// the same size cap, a regular file only, its commands checked against the content.
TEST(PlayReplay, RefusesWhatRunRefusesBeforeAnythingRuns) {
  const fs::path dir = fs::path(PLINTH_TEST_OUTPUT) / "PlayReplayRefusals";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  const std::string fifo = (dir / "pipe.scenario").string();
  ASSERT_EQ(test::run_program({"mkfifo", fifo}).status, 0);
  const struct {
    std::string file;
    const char* said;
  } cases[] = {
      {"/dev/zero", "/dev/zero: cannot read the file: it is a device, not a regular file"},
      {fifo,
       "pipe.scenario: cannot read the file: it is a FIFO (a named pipe), not a regular file"},
      {write("big.scenario", std::string(5'000'000, '\n')),
       "big.scenario: the file is 5000000 bytes; scenarios may hold at most 4194304"},
      {write("missing_scene.scenario", "load Nowhere\n"),
       "missing_scene.scenario:1:6: load: the build list has no scene \"Nowhere\""},
      {write("finger_not_down.scenario", "touch move 5 1 1\n"),
       "finger_not_down.scenario:1:12: finger 5 is not down"},
      {write("elsewhere.scenario", "content /nowhere/at/all\nwait 1s\n"),
       "/nowhere/at/all/build_list.json: cannot read the file"},
  };
  // No display: each is refused before the window would be asked for one.
  const std::vector<std::string> no_display = {
      "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const test::ProgramOutput run =
        test::run_program({PLINTH_EXECUTABLE, "run", c.file}, no_display);
    EXPECT_EQ(run.status, 2);
    std::vector<std::string> play{PLINTH_EXECUTABLE, "play", "--replay", c.file};
    if (c.file.find("elsewhere") == std::string::npos)
      play.insert(play.begin() + 1, {"--content", PLINTH_CONTENT_DIR});
    const test::ProgramOutput played = test::run_program(play, no_display);
    EXPECT_EQ(played.status, 2);
    EXPECT_NE(played.err.find(c.said), std::string::npos) << played.err;
    EXPECT_EQ(played.err.find("needs a display"), std::string::npos) << played.err;
  }
}

// Without any display: play stops at once with the reason, and the rest of plinth works.
TEST(PlayWithoutDisplay, SaysSoAndTheOtherCommandsWork) {
  const std::vector<std::string> no_display = {
      "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER=dummy"};
  const test::ProgramOutput play =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "play"}, no_display);
  EXPECT_EQ(play.status, 2);
  EXPECT_EQ(play.err.rfind("plinth play needs a display", 0), 0u) << "said first: " << play.err;
  EXPECT_EQ(play.out, "");

  const test::ProgramOutput run =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR}, no_display);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("scene     Map"), std::string::npos);
  EXPECT_EQ(test::run_program({PLINTH_EXECUTABLE, "schema"}, no_display).status, 0);
  EXPECT_EQ(test::run_program({PLINTH_EXECUTABLE, "--help"}, no_display).status, 0);
}

}  // namespace
