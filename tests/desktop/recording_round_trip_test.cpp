// What the window records, `plinth run` replays to the very same transcript: a visit made with
// hands (taps, a wheel pinch, a drag, a two-finger pinch, walking on the quay and turning away,
// tracking lost by hand, a time-scale change), run through the window's own lines and feed,
// then its recording replayed by `plinth run` (its own process: the app's acceptance flag and
// single-instance slots belong to the process).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/command_feed.hpp"
#include "desktop/hands.hpp"
#include "desktop/scenario_writer.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/ui_rect.hpp"
#include "host/content_folder.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/output/recorder.hpp"
#include "sim/runner/runner.hpp"
#include "tests/support/process.hpp"

namespace {

using Mode = desktop::PointerFingers::Mode;

struct AppRun {
  loader::BuildListFile list;
  std::unique_ptr<engine::World> world;
  std::ostringstream text;
  sim::Transcript transcript{text, sim::Format::text, false, 1.0 / 60.0};
  std::unique_ptr<sim::Recorder> recorder;
  std::unique_ptr<sim::Runner> runner;

  AppRun() {
    host::register_everything();
    host::Options options;
    options.content = PLINTH_CONTENT_DIR;
    EXPECT_TRUE(host::check_content(options.content, list).empty());
    world = host::make_world(options, list);
    transcript.header();  // as plinth run writes it first
    recorder = std::make_unique<sim::Recorder>(*world, transcript);
    runner = std::make_unique<sim::Runner>(*world, transcript);
    EXPECT_TRUE(world->start(0));
  }
};

struct Visitor {
  AppRun live;
  std::ostringstream recording;
  desktop::ScenarioWriter writer{recording, 1.0 / 60.0};
  desktop::CommandFeed feed{*live.runner, &writer, "visit.scenario"};
  desktop::Hands hands{12.0f};

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      for (const std::string& line : hands.frame(*live.world))
        EXPECT_EQ(feed.run_line(line), "") << line;
      feed.frames(1);
    }
  }
  engine::Vec2 centre(const char* path) {
    engine::SceneObject* o = live.world->scene()->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? glm::round(o->get<engine::UiRect>()->screen_center()) : engine::Vec2(0.0f);
  }
  // A click a little off the centre, held a few frames, as a hand makes it.
  void click(const char* path) {
    hands.fingers().press(centre(path) + engine::Vec2(9.0f, -5.0f), Mode::one);
    frames(4);
    hands.fingers().move(centre(path) + engine::Vec2(12.0f, -3.0f));
    frames(2);
    hands.fingers().release();
    frames(20);
  }
};

TEST(RecordingRoundTrip, PlinthRunReplaysTheRecordingToTheWindowsTranscript) {
  Visitor v;
  v.frames(30);
  v.click("Canvas/PanelCGU/AcceptButton");
  v.click("Canvas/PanelPresentation/MapButton");
  ASSERT_EQ(v.live.world->scene()->name(), "Map");

  // The wheel about a point of the map, then a wandering drag, then a two-finger pinch.
  const engine::Vec2 on_map{300.0f, 700.0f};
  v.hands.fingers().move(on_map);
  v.hands.fingers().wheel(on_map, 2.0f);
  v.frames(3);
  v.hands.fingers().wheel(on_map, 1.0f);
  v.frames(40);
  v.hands.fingers().press(on_map, Mode::one);
  for (int k = 1; k <= 12; ++k) {
    const auto step = static_cast<float>(k);
    const auto wobble = static_cast<float>(k % 3);
    v.hands.fingers().move(on_map + engine::Vec2(7.0f * step, wobble * 5.0f - 3.0f * step));
    v.frames(1);
  }
  v.hands.fingers().release();
  v.frames(5);
  v.hands.fingers().press({540.0f, 900.0f}, Mode::pinch);
  v.frames(2);
  v.hands.fingers().move({500.0f, 905.0f});
  v.frames(10);
  v.hands.fingers().release();
  v.frames(10);
  v.click("CanvasMap/MapFrame/MapImage/PinOldHarbour");
  v.click("CanvasInfo/Locations/OldHarbour/VisitButton");
  v.frames(10);
  ASSERT_EQ(v.live.world->scene()->name(), "OldHarbour");

  // On the quay: turn towards it, walk up, lose it on purpose, find it back by walking away and
  // back, look about with the mouse, and slow the app down.
  auto& walk = v.hands.walking();
  walk.hold(desktop::WalkControls::turn, -1.0f);
  v.frames(30);
  walk.hold(desktop::WalkControls::turn, 0.0f);
  walk.hold(desktop::WalkControls::walk, 1.0f);
  v.frames(60);
  walk.hold(desktop::WalkControls::walk, 0.0f);
  v.frames(150);
  v.hands.add("track lost ARSession/Quay");
  v.frames(60);
  walk.hold(desktop::WalkControls::turn, 1.0f);
  v.frames(60);
  walk.hold(desktop::WalkControls::turn, -1.0f);
  v.frames(60);
  walk.hold(desktop::WalkControls::turn, 0.0f);
  walk.look(3.333f, -2.5f);
  v.frames(1);
  v.hands.add("timescale 0.5");
  v.frames(400);
  v.writer.finish();

  const std::string recorded = v.recording.str();
  for (const char* line :
       {"tap Canvas/PanelCGU/AcceptButton", "tap Canvas/PanelPresentation/MapButton",
        "touch down 3 ", "touch down 1 300 700", "touch down 2 ",
        "tap CanvasMap/MapFrame/MapImage/PinOldHarbour", "call ARCamera#WalkingCamera.Turn -1",
        "call ARCamera#WalkingCamera.Walk 1", "track found ARSession/Quay",
        "track lost ARSession/Quay", "call ARCamera#WalkingCamera.TurnBy 3.33",
        "call ARCamera#WalkingCamera.TiltBy -2.5", "timescale 0.5"})
    EXPECT_NE(recorded.find(line), std::string::npos) << "the recording lacks: " << line << "\n"
                                                      << recorded;
  const std::string live = v.live.text.str();
  EXPECT_NE(live.find("shown     CanvasInfo/Locations/OldHarbour"), std::string::npos) << live;
  EXPECT_NE(live.find("Restarting tracking..."), std::string::npos) << live;
  EXPECT_GE(std::count(live.begin(), live.end(), '\n'), 20);

  const std::string file = PLINTH_TEST_OUTPUT "/round_trip.scenario";
  std::ofstream(file, std::ios::binary) << recorded;
  const test::ProgramOutput replay =
      test::run_program({PLINTH_EXECUTABLE, "--content", PLINTH_CONTENT_DIR, "run", file});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, live);
}

}  // namespace
