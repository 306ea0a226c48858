// Scenario lines that `plinth check` refuses before anything runs, each with its message:
// syntax, numbers out of range (nan, inf, 1e30, negatives, fractions where whole numbers go),
// names the registry or the build list do not know, and spans past the limits.
#include <gtest/gtest.h>

#include "host/register_everything.hpp"
#include "host/world_setup.hpp"
#include "sim/scenario/scenario.hpp"
#include "sim/scenario/scenario_check.hpp"

namespace {

// A scenario and the one message it must give. The message is compared whole, so a changed word,
// column or list of names in the product means changing it here as well.
struct Refusal {
  // Becomes the last part of the test's name, so it has to be unique within its group and made of
  // letters and digits, as GoogleTest asks of parameter names.
  const char* name;
  // May hold several lines parted by \n. Positions in the messages count lines and columns from 1:
  // in "wait 1s\njump 3" the word jump is at 2:1.
  const char* text;
  // Written as file:line:column, or as file:line alone where the whole line is at fault, as with a
  // "never" that lacks its span.
  const char* error;
};

// The first error that parsing and checking against the demo build list give.
std::string first_error(std::string_view text, double fps = 60.0) {
  // The checker looks up component types, operations and settings by name, so they have to be
  // registered first; without them a case about a wrong argument would end at an unknown type.
  host::register_everything();
  auto parsed = sim::parse_scenario(text, "visit.txt");
  // A parse error ends it here, so the checks against the registry and the build list see only
  // text that parsed. The two stages show in the columns: for LoadSculpt, nan is refused at the
  // argument, column 37, while 1e30 is read as a number and refused at column 6, where the
  // operation is named.
  if (!parsed) return parsed.error().text();
  // The order of the names gives the build indexes: Home is 0 and Gallery is 4, so "load 9" is
  // told that there are scenes 0 to 4. The second value is the length of a frame in seconds, 1/60
  // by default, from which durations are turned into frames for the limit on a run.
  const sim::CheckTarget target{{"Home", "Map", "OldHarbour", "Cathedral", "Gallery"}, 1.0 / fps};
  const engine::Errors errors = sim::check_scenario(*parsed, target);
  // Only the first error is returned, so a case should hold a single mistake, or have the one it
  // means come first. "(accepted)" cannot be confused with an error, since errors begin with the
  // file's name.
  return errors.empty() ? std::string("(accepted)") : errors.front().text();
}

// Shared by all the groups below. GoogleTest puts the group's name in front, as in
// Syntax/ScenarioRefuses, so the plain tests further down can use the same suite name.
class ScenarioRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(ScenarioRefuses, AtCheckTimeWithTheArgumentNamed) {
  // Exact equality, where the runner's tests look for a part of the text: the position and the
  // advice in the message are tested along with the refusal.
  EXPECT_EQ(first_error(GetParam().text), GetParam().error);
}

// The column points at the word or character at fault: in "tap A B" the extra B is at 7, and an
// unclosed quote is reported where it opens, at 6, not at the end of the line. In the control
// character's case the escape \x1b ends at the bracket, which is no hex digit, so the text holds
// that one character at column 8 followed by plain ones. The character is named by its code, 0x1b,
// and not copied into the message.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ScenarioRefuses,
    ::testing::Values(
        Refusal{"UnknownCommand", "wait 1s\njump 3", "visit.txt:2:1: unknown command \"jump\""},
        Refusal{"TrailingWord", "tap A B", "visit.txt:1:7: unexpected \"B\""},
        Refusal{"UnclosedQuote", "note \"hello",
                "visit.txt:1:6: a text is missing its closing quote"},
        Refusal{
            "ControlCharacter", "note \"a\x1b[2Jb\"",
            "visit.txt:1:8: column 8 holds the control character 0x1b; a scenario is plain text"},
        Refusal{"BadLevel", "expect log loud \"x\"",
                "visit.txt:1:12: expect log needs a level (info, warning, error or any), a text in "
                "quotes, or both"},
        Refusal{"BadTrack", "track spotted Fountain",
                "visit.txt:1:7: track is followed by found, lost or rate"},
        Refusal{"BadCall", "call Overlay.Play", "visit.txt:1:6: call needs PATH#Type.Operation"},
        Refusal{"BadWithin", "expect scene Map inside 2s", "visit.txt:1:18: unexpected \"inside\""},
        Refusal{"SettingAfterACommand", "wait 1s\nseed 3",
                "visit.txt:2:1: seed must come before the first command that runs"},
        Refusal{"NeverWithoutSpan", "expect never shown A",
                "visit.txt:1: expect: \"never\" needs a span, e.g. expect never shown "
                "Overlay/Bar for 5s"},
        Refusal{"CountOfAState", "expect shown A 2 times",
                "visit.txt:1: expect: \"no\" and counts are for log lines and URLs; a state "
                "takes \"never ... for 10s\""}),
    [](const auto& c) { return std::string(c.param.name); });

// Many of these are numbers that a plain conversion would take or bend into something valid.
// "nans" could be read as nan followed by the unit s. 1.9 could be cut to scene 1. 4294967296 is
// one past the largest 32-bit unsigned value, and 4294967297 would wrap round to 1, making the
// screen a valid-looking 1x5. Ranges may leave out their ends: a field of view of exactly 180 is
// refused because it must be below 180. Messages about text that could not be read quote it as
// written; later ones print the value, so 1e8s appears as 100000000 s.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ScenarioRefuses,
    ::testing::Values(
        Refusal{"WaitWord", "wait soon",
                "visit.txt:1:6: the wait: \"soon\" is not a duration (write 2s, 250ms, 1.5min, 2h "
                "or 3 frames)"},
        Refusal{"WaitNegative", "wait -1s",
                "visit.txt:1:6: the wait: \"-1s\" is not a duration (write 2s, 250ms, 1.5min, 2h "
                "or 3 frames)"},
        Refusal{"WaitNan", "wait nans",
                "visit.txt:1:6: the wait: \"nans\" is not a duration (write 2s, 250ms, 1.5min, 2h "
                "or 3 frames)"},
        Refusal{"WaitPastADay", "wait 100000000s",
                "visit.txt:1:6: the wait: 100000000 s is longer than a day (86400 s), the longest "
                "a duration may be"},
        Refusal{"WaitHuge", "wait 1e30s",
                "visit.txt:1:6: the wait: 1e+30 s is longer than a day (86400 s), the longest a "
                "duration may be"},
        Refusal{"WaitFrames", "wait 3000000000 frames",
                "visit.txt:1:6: the wait: 3000000000 frames is more than a run may take (50000000 "
                "frames)"},
        Refusal{"WithinPastADay", "expect scene Map within 1e8s",
                "visit.txt:1:25: the span of \"within\": 100000000 s is longer than a day (86400 "
                "s), the longest a duration may be"},
        Refusal{"WithinNegative", "expect scene Map within -2s",
                "visit.txt:1:25: the span of \"within\": \"-2s\" is not a duration (write 2s, "
                "250ms, 1.5min, 2h or 3 frames)"},
        Refusal{"LoadHuge", "load 1e30",
                "visit.txt:1:6: load: \"1e30\" is not a build index (a whole number of 0 or more) "
                "nor a scene name"},
        Refusal{"LoadNan", "load nan",
                "visit.txt:1:6: load: \"nan\" is not a build index (a whole number of 0 or more) "
                "nor a scene name"},
        Refusal{"LoadFraction", "load 1.9",
                "visit.txt:1:6: load: \"1.9\" is not a build index (a whole number of 0 or more) "
                "nor a scene name"},
        Refusal{
            "LoadNegative", "load -1",
            "visit.txt:1:6: load: \"-1\" is not a build index (a whole number of 0 or more) nor "
            "a scene name"},
        Refusal{"LoadPastInt", "load 99999999999",
                "visit.txt:1:6: load: the build index \"99999999999\" is too large"},
        Refusal{
            "ExpectSceneHuge", "expect scene 1e30",
            "visit.txt:1:14: expect scene: \"1e30\" is not a build index (a whole number of 0 or "
            "more) nor a scene name"},
        Refusal{
            "PinchTiny", "pinch Map 1e-300",
            "visit.txt:1:11: the pinch factor \"1e-300\" is not a number from 0.01 to 100, e.g. "
            "pinch Map/Image 1.5"},
        Refusal{"PinchHuge", "pinch Map 1e300",
                "visit.txt:1:11: the pinch factor \"1e300\" is not a number from 0.01 to 100, e.g. "
                "pinch Map/Image 1.5"},
        Refusal{"PinchNegative", "pinch Map -2",
                "visit.txt:1:11: the pinch factor \"-2\" is not a number from 0.01 to 100, e.g. "
                "pinch Map/Image 1.5"},
        Refusal{"TimescaleHuge", "timescale 1e300",
                "visit.txt:1:11: the time scale \"1e300\" is not a number from 0 to 100"},
        Refusal{"TimescaleNan", "timescale nan",
                "visit.txt:1:11: the time scale \"nan\" is not a number from 0 to 100"},
        Refusal{
            "RateHuge", "track rate Quay 1e300",
            "visit.txt:1:17: the report rate \"1e300\" is not a number of reports a second from "
            "0 to 1000"},
        Refusal{"DragInfinite", "drag Map inf 0",
                "visit.txt:1:10: \"drag\" needs two numbers of pixels for the drag's offset"},
        Refusal{"DragHuge", "drag Map 1e30 0",
                "visit.txt:1:10: the drag's offset (1e30, 0) is beyond 1000000 pixels"},
        Refusal{"DragOverNegative", "drag Map 10 0 over -1s",
                "visit.txt:1:20: the gesture's length: \"-1s\" is not a duration (write 2s, 250ms, "
                "1.5min, 2h or 3 frames)"},
        Refusal{"FingerOfTheSimulator", "touch down 1000 5 5",
                "visit.txt:1:12: the finger \"1000\" is not a whole number from 0 to 999 (the "
                "simulator's own gestures use 1000 and above), e.g. touch down 1 540 960"},
        Refusal{"FingerNegative", "touch down -1 5 5",
                "visit.txt:1:12: the finger \"-1\" is not a whole number from 0 to 999 (the "
                "simulator's own gestures use 1000 and above), e.g. touch down 1 540 960"},
        Refusal{"CallNan", "call Map#CanvaManagerMap.LoadSculpt nan",
                "visit.txt:1:37: the call's argument: \"nan\" is not a finite number"},
        Refusal{"CallHugeInt", "call Map#CanvaManagerMap.LoadSculpt 1e30",
                "visit.txt:1:6: the argument of CanvaManagerMap.LoadSculpt: expected a value of "
                "type int, found the number 1e+30"},
        Refusal{"CallFractionInt", "call Map#CanvaManagerMap.LoadSculpt 1.5",
                "visit.txt:1:6: the argument of CanvaManagerMap.LoadSculpt: expected a value of "
                "type int, found the number 1.5"},
        Refusal{"CallNegativeIndex", "call Map#CanvaManagerMap.LoadSculpt -1",
                "visit.txt:1:6: the argument of CanvaManagerMap.LoadSculpt: the build index -1 is "
                "negative"},
        Refusal{"CallFloatOverflow", "call A#SculptAnimator.ExplodeAfterDelay 1e300",
                "visit.txt:1:6: the argument of SculptAnimator.ExplodeAfterDelay: expected a value "
                "of type float, found the number 1e+300"},
        Refusal{"CallUnknownOperation", "call A#AROverlay.updateRate 1",
                "visit.txt:1:6: AROverlay has no operation \"updateRate\" (it has Target, "
                "PlayButton_OnPressed, PauseButton_OnPressed, ResetPositionButton_OnPressed, "
                "MapButton_OnPressed, StopTrak)"},
        Refusal{"SetFloatOverflow", "set Overlay#AROverlay.updateRate 1e300",
                "visit.txt:1:5: AROverlay.updateRate: expected float, found the number 1e+300"},
        Refusal{"SetOutsideItsRange", "set Overlay#AROverlay.updateRate -1",
                "visit.txt:1:5: AROverlay.updateRate: -1 is outside its range (0 or more), as a "
                "scene file's would be"},
        Refusal{"SetVectorOutsideItsRange", "set A#UiRect.anchor (0.5, 1.5)",
                "visit.txt:1:5: UiRect.anchor: 1.5 is outside its range (from 0 to 1), as a scene "
                "file's would be"},
        Refusal{"SetFractionOutsideAnOpenRange", "set camera#Camera.verticalFieldOfView 180",
                "visit.txt:1:5: Camera.verticalFieldOfView: 180 is outside its range (above 0 and "
                "below 180), as a scene file's would be"},
        Refusal{"ToleranceNegative", "expect A#SculptAnimator.animationStatus = 1 +- -1",
                "visit.txt:1:48: expect: the tolerance \"-1\" is not a finite number of 0 or more"},
        Refusal{"CompareNan", "expect A#SculptAnimator.animationStatus = nan",
                "visit.txt:1:43: expect: \"nan\" is not a finite number"},
        Refusal{"CountHuge", "expect log info \"x\" 9999999999 times",
                "visit.txt:1:21: expect: \"9999999999\" is not a count from 0 to 1000000000"},
        Refusal{"SeedTooLarge", "seed 4294967296",
                "visit.txt:1:6: seed: \"4294967296\" is not a whole number from 0 to 4294967295"},
        Refusal{"FpsNan", "fps nan",
                "visit.txt:1:5: fps: \"nan\" is not a number of frames per second from 1 to 1000"},
        Refusal{"ScreenWraps", "screen 4294967297x5",
                "visit.txt:1:8: screen: \"4294967297x5\" is not WIDTHxHEIGHT in pixels from 1 to "
                "100000, e.g. 1080x1920"}),
    [](const auto& c) { return std::string(c.param.name); });

// A shot's name is its picture's file name: one word, short enough, and one file per shot.
INSTANTIATE_TEST_SUITE_P(
    Shots, ScenarioRefuses,
    ::testing::Values(
        Refusal{"TwoWords", "shot bad name",
                "visit.txt:1: shot takes one name without spaces (it names the picture's file), "
                "e.g. shot bad_name"},
        Refusal{"TooLong", "shot aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                "visit.txt:1: shot: a name has at most 64 characters, this one has 65"},
        Refusal{"OtherCharacters", "shot map.png",
                "visit.txt:1:6: shot needs a name of letters, digits, - and _ (it names the "
                "picture's file)"},
        Refusal{"Missing", "shot",
                "visit.txt:1: shot needs a name of letters, digits, - and _ (it names the "
                "picture's file)"},
        Refusal{
            "TakenTwice", "shot map\nwait 1s\nshot map",
            "visit.txt:3:6: a shot named map was taken on line 1: each shot needs its own name"},
        Refusal{"TakenTwiceInOtherCapitals", "shot Map\nshot map",
                "visit.txt:2:6: shot map and shot Map on line 1 would be one file where file names "
                "ignore capitals: each shot needs its own name"}),
    [](const auto& c) { return std::string(c.param.name); });

// These lines are well formed; what fails is a name or the state built up by the lines before. A
// column can point inside a reference: in "call A#Gizmo.Spin" the unknown type is at 8, while an
// unknown operation of a known type is reported at 6, where the reference starts. Where a type or
// scene is known but the name within it is not, the message lists what exists. Marks and fingers
// are followed in line order, so "touch up 5" needs an earlier "touch down 5", and a second down
// without an up between is refused too.
INSTANTIATE_TEST_SUITE_P(
    Names, ScenarioRefuses,
    ::testing::Values(
        Refusal{"UnknownScene", "load Atlantis",
                "visit.txt:1:6: load: the build list has no scene \"Atlantis\" (it has Home, Map, "
                "OldHarbour, Cathedral, Gallery)"},
        Refusal{"UnknownIndex", "load 9",
                "visit.txt:1:6: load: the build list has no scene 9 (it has scenes 0 to 4)"},
        Refusal{"UnknownExpectedScene", "expect scene Atlantis within 1s",
                "visit.txt:1:14: expect scene: the build list has no scene \"Atlantis\" (it has "
                "Home, Map, OldHarbour, Cathedral, Gallery)"},
        Refusal{"UnknownType", "call A#Gizmo.Spin",
                "visit.txt:1:8: unknown component type \"Gizmo\""},
        Refusal{"UnknownOperation", "call A#AcceptCondition.Agree",
                "visit.txt:1:6: AcceptCondition has no operation \"Agree\" (it has Accept)"},
        Refusal{"ArgumentNotTaken", "call A#AcceptCondition.Accept 3",
                "visit.txt:1:6: AcceptCondition.Accept takes no argument"},
        Refusal{"ArgumentMissing", "call A#CanvaManagerMap.LoadSculptWithName",
                "visit.txt:1:6: CanvaManagerMap.LoadSculptWithName takes an argument of type text"},
        Refusal{"UnknownSetting", "set A#scriptEmail.mail \"x\"",
                "visit.txt:1:5: scriptEmail has no setting \"mail\""},
        Refusal{"ReadOnlyField", "set A#SculptAnimator.animationStatus 2",
                "visit.txt:1:5: SculptAnimator has no setting \"animationStatus\" that a scenario "
                "may set (it is read-only)"},
        Refusal{"WrongSettingType", "set A#scriptEmail.email 3",
                "visit.txt:1:5: scriptEmail.email: expected text, found the number 3"},
        Refusal{"UnknownField", "expect A#SculptAnimator.status = 1",
                "visit.txt:1:8: SculptAnimator has no setting or field \"status\" (it has "
                "animator, source, initialPosition, defaultStateHash, startPosition, "
                "animationStatus, AnimationCount, IsPlaying, IsPaused)"},
        Refusal{"OrderOnText", "expect A#scriptEmail.email < 3",
                "visit.txt:1:8: scriptEmail.email is a text: only numbers compare with <, <=, > or "
                ">="},
        Refusal{"VectorAgainstNumber", "expect A.position = 3",
                "visit.txt:1:8: position is a vector: compare it with a vector of 3 numbers, e.g. "
                "(0, 1, 0)"},
        Refusal{"UnknownComponentToEnable", "enable A#Gizmo",
                "visit.txt:1:10: unknown component type \"Gizmo\""},
        Refusal{"UnknownMark", "expect scene Map within 2s after pressed",
                "visit.txt:1:34: no mark \"pressed\" comes before this line (write mark pressed "
                "first)"},
        Refusal{"FingerNotDown", "touch up 5",
                "visit.txt:1:10: finger 5 is not down (touch down 5 X Y first)"},
        Refusal{"FingerTwiceDown", "touch down 5 1 1\ntouch down 5 2 2",
                "visit.txt:2:12: finger 5 is already down"},
        Refusal{"NotBeforeAfterTheEnd",
                "mark m\nexpect scene Map within 2s after m not before 3s "
                "after m",
                "visit.txt:2:14: nothing can hold: \"not before\" is later than the end of "
                "\"within\""}),
    [](const auto& c) { return std::string(c.param.name); });

// The limit is on the sum over all lines, so lines that are each allowed can still be refused
// together, and the message names the line where the sum first goes past it.
TEST(ScenarioRefuses, ARunLongerThanTheLimitBeforeAnythingRuns) {
  // Eight waits of a day each: a week and a day.
  std::string text;
  for (int i = 0; i < 8; ++i) text += "wait 24h\n";
  // Here it is the seconds that are too many: 691200 s at 60 frames a second are 41472000 frames,
  // still under the 50000000. The next check is the other way round: 86400 s is well within a
  // week, but at 1000 frames a second it makes 86400000 frames.
  EXPECT_EQ(first_error(text),
            "visit.txt:8: by this line the run may take 41472000 frames (691200 s at 60 frames a "
            "second); a run may take at most 50000000 frames and 604800 s");
  // The frames count at the run's own rate: a day at 1000 frames a second is past the frames.
  EXPECT_EQ(first_error("wait 24h\n", 1000.0),
            "visit.txt:1: by this line the run may take 86400000 frames (86400 s at 1000 frames a "
            "second); a run may take at most 50000000 frames and 604800 s");
  // The same day in all, split between a wait and a span to wait within, is accepted at the
  // default 60 frames a second: 86400 s are 5184000 frames, far below both limits.
  EXPECT_EQ(first_error("wait 12h\nexpect scene Map within 12h\n"), "(accepted)");
}

// Marks where checking stops. The load command is refused for a scene outside the build list, but
// the same name or index handed to an operation as its argument is accepted, even 9 where the list
// ends at 4. A negative index is still refused there, as the case CallNegativeIndex shows.
TEST(ScenarioRefuses, NotTheAppsOwnLoggedErrors) {
  // A call may ask the app for a scene it does not have: the app logs its error, as it would.
  EXPECT_EQ(first_error("call Map#CanvaManagerMap.LoadSculptWithName \"Atlantis\"\n"
                        "call Map#CanvaManagerMap.LoadSculpt 9\n"),
            "(accepted)");
}

// What authors slip on: each refusal says what to write instead, at the word at fault.
INSTANTIATE_TEST_SUITE_P(
    Authoring, ScenarioRefuses,
    ::testing::Values(
        Refusal{
            "DoubleEquals", "expect A#AROverlay.updateRate == 1",
            "visit.txt:1:31: expect: \"==\" is not a comparison: equal is a single =, e.g. = 1"},
        Refusal{"RangeInTheWrongOrder", "expect A#AROverlay.updateRate in 2..1",
                "visit.txt:1:34: expect: the range 2..1 is in the wrong order: the lower end comes "
                "first, in 1..2"},
        Refusal{"MarkMadeTwice", "mark a\nwait 1s\nmark a",
                "visit.txt:3:6: the mark \"a\" is made already, on line 1: give this moment a name "
                "of its own"},
        Refusal{"UnknownTypeNearAKnownOne", "call A#CanvaManagerMapp.LoadSculpt 1",
                "visit.txt:1:8: unknown component type \"CanvaManagerMapp\" (did you mean "
                "CanvaManagerMap?)"},
        Refusal{"OrderOfVectors", "expect A.position < (1, 2, 3)",
                "visit.txt:1:21: expect: < compares numbers, not vectors (which of their parts "
                "would have to be smaller?): compare one part, e.g. camera.position.y < 1"},
        Refusal{"OrderOfAVectorField", "expect A#AnimatedArrow.direction >= 1",
                "visit.txt:1:8: AnimatedArrow.direction is a vector2: <, <=, > and >= compare "
                "numbers; compare one part, e.g. A#AnimatedArrow.direction.x >= 1"},
        Refusal{
            "AVector2WantsTwoParts", "expect A#AnimatedArrow.direction = (0, 1, 0)",
            "visit.txt:1:8: AnimatedArrow.direction is a vector2: compare it with a vector of 2 "
            "numbers, e.g. (0, 1)"},
        Refusal{"APartPastTheVector", "expect A#AnimatedArrow.direction.z = 1",
                "visit.txt:1:8: AnimatedArrow.direction is a vector2 of 2 parts: it has .x, .y"},
        Refusal{"APartOfATransformPastZ", "expect A.position.w = 1",
                "visit.txt:1:8: position is a vector of 3 parts: it has .x, .y, .z"},
        Refusal{"APartOfANumber", "expect A#AROverlay.updateRate.x = 1",
                "visit.txt:1:8: AROverlay.updateRate is a float: it has no parts"},
        Refusal{"APartIsANumber", "expect A.position.x = (1, 2, 3)",
                "visit.txt:1:8: position.x is a number: (1, 2, 3) is not one"},
        Refusal{"NothingRemembered", "expect A#AROverlay.updateRate = $rate",
                "visit.txt:1:8: no value \"rate\" is remembered before this line (write remember "
                "rate = PATH#Type.field first)"},
        Refusal{"RememberUnknownField", "remember r = A#AROverlay.rate",
                "visit.txt:1:14: AROverlay has no setting or field \"rate\" (it has pauseButton, "
                "playButton, LodingScreen, loadingBarSlider, flechePosition, updateRate, targets, "
                "targetAngleOffset, leftArrow, rightArrow, _trackingService, _target, mainCamera)"},
        Refusal{"RememberWithoutEquals", "remember r A#AROverlay.updateRate",
                "visit.txt:1:12: remember needs NAME = PATH#Type.field, e.g. remember height = "
                "camera.position.y"},
        Refusal{"SeveralValuesWithLess", "expect A#AROverlay.updateRate < 1 | 2",
                "visit.txt:1:35: expect: one of several values (A | B) is for ="},
        Refusal{"SeveralValuesOfTheWrongType", "expect A#AROverlay.updateRate = 1 | \"fast\"",
                "visit.txt:1:8: AROverlay.updateRate is a number: \"fast\" is not one"},
        Refusal{"ActivateAComponent", "activate A#AROverlay",
                "visit.txt:1:10: activate takes an object's PATH; a component's flag is set with "
                "enable|disable PATH#Type"},
        Refusal{"ACountAtAMoment", "expect log info \"x\" 2 times at 1s",
                "visit.txt:1: expect: a count or \"no\" is taken over the whole run, since a mark "
                "(since NAME), over the next span (for 10s) or within a span (within 2s after "
                "NAME)"},
        Refusal{"AMarkUsedBeforeItIsMade", "wait 1s\nexpect scene 0 within 1s after later",
                "visit.txt:2:32: no mark \"later\" comes before this line (write mark later "
                "first)"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
