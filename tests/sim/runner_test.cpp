// The runner: what each expectation means over time, and the steps that change the scene. A
// small scene with a beacon that logs "tick N" once a second for three seconds (a timed
// sequence, so the scene is idle between ticks) shows each timeline at its boundaries.
#include "sim/runner/runner.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/camera/camera.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/output/recorder.hpp"
#include "tests/support/test_world.hpp"

namespace {

// Gives the timelines something that changes at known frames: level goes 0, 0.5, 1, 1.5, one step
// with each logged tick, so the same moment can be tested through the log or through a value.
class Beacon : public engine::Component {
 public:
  float level = 0.0f;
  engine::Vec3 spot{0.0f};
  // The cases write spot with set and only read level. The two are registered differently for that
  // reason: spot as a setting, level as a field.
  static void describe(engine::TypeBuilder<Beacon>& t) {
    t.setting("spot", &Beacon::spot).field("level", &Beacon::level);
  }

 protected:
  // The first wait starts in the first frame and not at creation, so the ticks fall one frame
  // after the whole seconds: frame 61 and not 60.
  void on_first_frame() override { tick(); }

 private:
  // A coroutine that gives control back at each wait, so the scene runs on between ticks. The
  // level is raised before the line is logged, with no wait between them, so both belong to the
  // same frame: at frame 121 the level is 1 and "tick 2" is in the log.
  engine::Sequence tick() {
    for (int i = 1; i <= 3; ++i) {
      co_await engine::wait_seconds(1.0);
      level += 0.5f;
      log().info("tick " + std::to_string(i));
    }
  }
};

// What is left of a run once its world is gone: the transcript is a copy of the text, so a test
// can search it after run() has returned.
struct Outcome {
  std::string transcript;
  sim::RunResult result;
  bool has(std::string_view text) const { return transcript.find(text) != std::string::npos; }
};

// Plays one scenario in a world of its own, so frames count from the start of each call and no
// beacon or mark is carried over from another. The recorder and the runner both write to the same
// transcript, and both are in place before the scene starts.
Outcome run(std::string_view text, sim::RunOptions options = {}) {
  host::register_everything();
  // Registered before the text is parsed and run, under the name the scenario lines use for the
  // beacon.
  engine::Registry::shared().add<Beacon>("RunnerTestBeacon");
  auto parsed = sim::parse_scenario(text, "t.scenario");
  // A scenario that does not parse is a mistake in the test itself. ADD_FAILURE marks the test as
  // failed without leaving the function, so an empty outcome is returned and the caller's own
  // checks still run.
  if (!parsed) {
    ADD_FAILURE() << parsed.error().text();
    return {};
  }
  test::TestWorld w;
  std::ostringstream out;
  sim::Transcript transcript(out, sim::Format::text, false, w.world.clock().frame_step());
  sim::Recorder recorder(w.world, transcript);
  sim::Runner runner(w.world, transcript, options);
  // Each object serves certain cases. Label is active by its own flag but sits under the inactive
  // Panel, which separates "active" from "shown". Target lies 10 along x, a quarter turn to the
  // side, so a camera aimed at it reads (0, 90, 0).
  w.start_with([](engine::Scene& s) {
    s.create_object("Stage").add<Beacon>();
    engine::SceneObject& panel = s.create_object("Panel");
    panel.set_active(false);
    s.create_object("Label", &panel);
    s.create_object("Cam").add<engine::Camera>();
    s.create_object("Target").transform().set_position({10.0f, 0.0f, 0.0f});
  });
  Outcome r;
  r.result = runner.run(*parsed);
  r.transcript = out.str();
  return r;
}

// One scenario together with its verdict. Many come in pairs that differ by a single frame or a
// small amount, one holding and one failing, to pin down where the boundary lies.
struct Timeline {
  const char* name;
  const char* scenario;
  bool holds;
  const char* says;  // part of the failure's text, when it fails
};

class Expectations : public ::testing::TestWithParam<Timeline> {};

TEST_P(Expectations, HoldOrFailAtTheirBoundaries) {
  const Timeline& t = GetParam();
  const Outcome r = run(t.scenario);
  EXPECT_EQ(r.result.passed(), t.holds) << r.transcript;
  // The text is looked at only for cases that fail; those that hold leave it empty. It need be
  // only a part of the transcript, so a case can name just the words or the frame that matter to
  // it.
  if (!t.holds) {
    EXPECT_TRUE(r.has(t.says)) << r.transcript;
  }
}

// At 60 frames a second, "within 121 frames" still includes frame 121, where tick 2 comes, and 120
// misses it. "for 60 frames" ends just before the first tick, and 61 takes it in. A mark made at
// 1500ms is frame 90, so "within 1s after" reaches frame 150 and finds tick 2; a mark at 2500ms is
// frame 150 and tick 2 is already past. "not before 3100ms" means frame 186, too late for tick 3
// in 181. An ordered log match uses up its line: the second "tick 1" finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Expectations,
    ::testing::Values(
        // The beacon starts in frame 1: ticks come in frames 61, 121 and 181.
        Timeline{"WithinJustLongEnough", "expect log info \"tick 2\" within 121 frames", true, ""},
        Timeline{"WithinJustTooShort", "expect log info \"tick 2\" within 120 frames", false,
                 "no such line was logged by 2.000 s (frame 120)"},
        Timeline{"AfterAMark", "wait 1500ms\nmark m\nexpect log info \"tick 2\" within 1s after m",
                 true, ""},
        Timeline{"AnEventBeforeTheMarkDoesNotCount",
                 "wait 2500ms\nmark m\nexpect log info \"tick 2\" within 1s after m", false,
                 "no such line was logged"},
        Timeline{"NotBeforeHeld",
                 "mark m\nexpect log info \"tick 3\" within 4s after m not before 3s after m", true,
                 ""},
        Timeline{"NotBeforeBroken",
                 "mark m\nexpect log info \"tick 3\" within 4s after m not before 3100ms after m",
                 false, "it came at 3.017 s (frame 181), before 3.100 s (frame 186)"},
        Timeline{"AStateNotBefore",
                 "mark m\nexpect Stage#RunnerTestBeacon.level = 1 within 3s after m not before "
                 "2500ms after m",
                 false, "it held already at"},
        Timeline{"AtAMoment",
                 "mark m\nexpect Stage#RunnerTestBeacon.level = 1 at 121 frames after m", true, ""},
        Timeline{"AtAMomentJustBefore",
                 "mark m\nexpect Stage#RunnerTestBeacon.level = 1 at 120 frames after m", false,
                 "at 2.000 s (frame 120): it is 0.5"},
        Timeline{"AtAMomentPast", "mark m\nwait 2s\nexpect scene 0 at 1s after m", false,
                 "had passed when this line ran"},
        Timeline{"ForEveryFrame", "expect Stage#RunnerTestBeacon.level < 0.5 for 60 frames", true,
                 ""},
        Timeline{"ForBrokenAtTheEnd", "expect Stage#RunnerTestBeacon.level < 0.5 for 61 frames",
                 false, "at 1.017 s (frame 61): it is 0.5"},
        Timeline{"NeverShownUnderAHiddenParent", "expect never shown Panel/Label for 2s", true, ""},
        Timeline{"HiddenByItsParentYetActive",
                 "expect hidden Panel/Label\nexpect active Panel/Label", true, ""},
        Timeline{"InactiveOnlyByItsOwnFlag", "expect inactive Panel/Label", false, "it is active"},
        Timeline{"HiddenSaysWhy", "expect shown Panel/Label", false,
                 "it is hidden: a parent is inactive"},
        Timeline{"NoWarningInTheWholeRun", "wait 4s\nexpect no log warning", true, ""},
        Timeline{
            "CountSinceAMark",
            "wait 1500ms\nmark m\nwait 2s\nexpect log info matching \"tick ?\" 2 times since m",
            true, ""},
        Timeline{"CountOverTheNextSpan",
                 "expect log info containing \"tick\" 2 times for 121 frames", true, ""},
        Timeline{"CountOverTheNextSpanWrong", "expect log info containing \"tick\" once for 3s",
                 false, "there were 2, the first at 1.017 s (frame 61): \"tick 1\""},
        Timeline{"NoneOverASpan", "expect no log any containing \"tick\" for 60 frames", true, ""},
        Timeline{"OrderedMatchesMoveOn",
                 "wait 4s\nexpect log info \"tick 1\"\nexpect log info \"tick 1\"", false,
                 "no such line was logged"},
        Timeline{"NumbersInARange", "wait 2s\nexpect Stage#RunnerTestBeacon.level in 0.5..1", true,
                 ""},
        Timeline{"NumbersOutOfRange",
                 "wait 182 frames\nexpect Stage#RunnerTestBeacon.level in 0.5..1", false,
                 "it is 1.5"},
        Timeline{"VectorsWithATolerance",
                 "set Stage#RunnerTestBeacon.spot (1, 2, 3)\n"
                 "expect Stage#RunnerTestBeacon.spot = (1, 2, 3.004) +- 0.01",
                 true, ""},
        Timeline{"VectorsPastTheTolerance",
                 "set Stage#RunnerTestBeacon.spot (1, 2, 3)\n"
                 "expect Stage#RunnerTestBeacon.spot = (1, 2, 3.1) +- 0.01",
                 false, "it is (1, 2, 3)"},
        Timeline{"RotationsCompareAsTurns",
                 "set Stage.rotation (180, 0, 180)\nexpect Stage.rotation = (0, 180, 0)", true, ""},
        Timeline{"TransformsRead",
                 "expect Target.position = (10, 0, 0)\nexpect Target.scale = (1, 1, 1)", true, ""},
        Timeline{"TheCameraTurnsTowardATarget",
                 "aim camera at Target\nexpect camera.rotation = (0, 90, 0) +- 0.01", true, ""},
        Timeline{"AComponentDisabled",
                 "disable Stage#RunnerTestBeacon\nexpect Stage#RunnerTestBeacon.enabled = false",
                 true, ""},
        Timeline{"AStepThatCannotBeCarriedOut", "set Nowhere.position (1, 2, 3)", false,
                 "no object at \"Nowhere\""}),
    [](const auto& c) { return std::string(c.param.name); });

// What authors reach for beyond the first expectations: one part of a vector, one of several
// values, a value remembered for later, objects switched on and off, and counts in a span.
INSTANTIATE_TEST_SUITE_P(
    Authoring, Expectations,
    ::testing::Values(
        Timeline{"APartOfAVector",
                 "set Stage#RunnerTestBeacon.spot (1, 2, 3)\n"
                 "expect Stage#RunnerTestBeacon.spot.y > 1.5\n"
                 "expect Stage#RunnerTestBeacon.spot.z in 2.5..3.5\nexpect Target.position.x = 10",
                 true, ""},
        Timeline{"APartSaysWhatItIs",
                 "set Stage#RunnerTestBeacon.spot (1, 2, 3)\n"
                 "expect Stage#RunnerTestBeacon.spot.y < 2",
                 false, "it is 2"},
        Timeline{"OneOfSeveralValues",
                 "wait 62 frames\nexpect Stage#RunnerTestBeacon.level = 1 | 0.5 | 1.5", true, ""},
        Timeline{"NoneOfSeveralValues",
                 "expect Stage#RunnerTestBeacon.level = 1 | 0.5 within 30 frames", false,
                 "it is 0 (at 0.500 s"},
        Timeline{"OneOfSeveralVectors", "expect Target.position = (0, 0, 0) | (10, 0, 0)", true,
                 ""},
        Timeline{"ARememberedValueHeld",
                 "remember before = Stage#RunnerTestBeacon.level\nwait 3s\n"
                 "expect Stage#RunnerTestBeacon.level != $before\n"
                 "remember now = Stage#RunnerTestBeacon.level\n"
                 "expect Stage#RunnerTestBeacon.level = $now | $before",
                 true, ""},
        Timeline{"ARememberedValueCompared",
                 "remember start = Stage#RunnerTestBeacon.level\nwait 2s\n"
                 "expect Stage#RunnerTestBeacon.level <= $start",
                 false, "it is 0.5"},
        Timeline{"ARememberedPartComparesWithAnotherReadout",
                 "remember x = Target.position.x\nexpect Stage#RunnerTestBeacon.level < $x", true,
                 ""},
        Timeline{"ARememberedValueOfNothing",
                 "remember gone = Nowhere.position\nexpect Target.position = $gone", false,
                 "nothing is remembered as $gone"},
        Timeline{"ActivateAndDeactivate",
                 "activate Panel\nexpect shown Panel/Label\ndeactivate Panel\n"
                 "expect hidden Panel/Label\nexpect active Panel/Label",
                 true, ""},
        Timeline{"ActivateWhatIsNotThere", "activate Nowhere", false, "no object at \"Nowhere\""},
        Timeline{"ACountWithinASpan",
                 "expect log info containing \"tick\" 2 times within 121 frames", true, ""},
        Timeline{"ACountWithinASpanLooksToItsEnd",
                 "expect log info containing \"tick\" once within 121 frames", false,
                 "there were 2, the first at 1.017 s (frame 61): \"tick 1\""},
        Timeline{"ACountWithinASpanAfterAMark",
                 "mark m\nwait 4s\nexpect log info containing \"tick\" 2 times within 121 frames "
                 "after m",
                 true, ""},
        Timeline{"NoneWithinASpan", "expect no log info \"tick 2\" within 3s", false,
                 "there was 1"}),
    [](const auto& c) { return std::string(c.param.name); });

// Skipping over idle frames is meant to save time only, so a run that skips and one that steps
// each frame must give the same transcript, character for character. The long waits after the last
// tick are where nothing happens and there is most to skip.
TEST(Runner, IdleFramesChangeNothingInTheTranscript) {
  const char* scenario =
      "wait 90s\nexpect log info \"tick 3\"\nwait 10h\ntap Nowhere\nexpect scene 0 within 2s";
  // Runs with the default options; the next line sets all three flags to false, and the last of
  // them is the one that makes the runner step through idle frames.
  const Outcome skipping = run(scenario);
  const Outcome stepping = run(scenario, sim::RunOptions{false, false, false});
  // The frame number searched for below is the sum of the two waits: 90 s are 5400 frames and ten
  // hours are 2160000, together 2165400. It shows that skipped frames are still counted by the
  // clock.
  EXPECT_EQ(skipping.transcript, stepping.transcript);
  // 90 s and ten hours and two taps' worth of frames later.
  EXPECT_TRUE(skipping.has("2165400 >failed")) << skipping.transcript;
}

// The first flag ends the run at a failure. Both expectations would fail, since Panel is inactive
// and Label is hidden beneath it, so a count of 1 shows that the second was never tried.
TEST(Runner, FailFastStopsAtTheFirstFailure) {
  const Outcome r = run("expect shown Panel\nexpect shown Panel/Label\nnote \"after\"",
                        sim::RunOptions{true, false, true});
  EXPECT_EQ(r.result.expectations_failed, 1);
  EXPECT_FALSE(r.has("after"));
  // The first failure is kept as one line that can be read without the transcript: the file and
  // line, the scenario line as written, then the reason.
  EXPECT_EQ(r.result.first_failure,
            "t.scenario:1: expect shown Panel: it is hidden: it is inactive");
}

// The second flag adds lines that a plain run leaves out: one for a line of the scenario as it
// runs, and one for an expectation that held.
TEST(Runner, VerboseWritesEveryLineAndEveryExpectationThatHeld) {
  const Outcome r = run("wait 1 frame\nexpect scene 0", sim::RunOptions{false, true, true});
  EXPECT_TRUE(r.has(">line      t.scenario:1  wait 1 frame\n")) << r.transcript;
  EXPECT_TRUE(r.has(">held      t.scenario:2  expect scene 0\n")) << r.transcript;
  // Only the expect line counts here; the wait is written to the transcript but is no expectation.
  EXPECT_EQ(r.result.expectations_held, 1);
}

// Touches at given pixels need no object under them. The run is not verbose, so these are the
// touches' own lines, written by default, and the finger's number ties the three together.
TEST(Runner, RawTouchesLeaveTheirLines) {
  const Outcome r = run("touch down 3 10 20\ntouch move 3 15 20\ntouch up 3");
  EXPECT_TRUE(r.has(">touch     finger 3  down at (10, 20)")) << r.transcript;
  EXPECT_TRUE(r.has(">touch     finger 3  moves to (15, 20)")) << r.transcript;
  EXPECT_TRUE(r.has(">touch     finger 3  up")) << r.transcript;
}

}  // namespace
