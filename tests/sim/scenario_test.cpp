// Parsing scenarios: every command's form, and precise errors for bad lines.
#include "sim/scenario.hpp"

#include <gtest/gtest.h>

namespace {

using sim::Command;

sim::Scenario parse_ok(std::string_view text) {
  auto result = sim::parse_scenario(text, "visit.txt");
  if (auto* errors = std::get_if<content::LoadErrors>(&result)) {
    ADD_FAILURE() << errors->front().text();
    return {};
  }
  return std::get<sim::Scenario>(result);
}

TEST(Scenario, ParsesEveryCommand) {
  const sim::Scenario s = parse_ok(R"(# a visit
wait 2s
wait 250ms
wait 3 frames
tap Canvas/Accept   # trailing comment
drag Map/Image 200 -50 over 0.5s
pinch Map/Image 1.5
touch down 1 540 960
touch move 1 600 960
touch drag 1 100 0 over 10 frames
touch up 1
touch cancel 2
track found Locations/Fountain
track lost Locations/Fountain
track rate Locations/Fountain 30
timescale 0
load Map
call Overlay#AROverlay.Target Sculptures/Bird
note "Visitor arrives"
expect log info "Tracking stopped successfully." within 5s
expect shown Canvas/PanelCGU
expect disabled Overlay/Play within 2 frames
expect scene Map
expect url "mailto:help@example.org?subject=A+b"
expect Sculptures/Bird#SculptAnimator.animationStatus = 2 within 3s
)");
  ASSERT_EQ(s.commands.size(), 24u);
  EXPECT_EQ(s.commands[0].duration.seconds, 2.0);
  EXPECT_EQ(s.commands[1].duration.seconds, 0.25);
  EXPECT_EQ(s.commands[2].duration.frames, 3);
  EXPECT_EQ(s.commands[3].path, "Canvas/Accept");
  EXPECT_EQ(s.commands[3].line, 5);
  EXPECT_EQ(s.commands[4].vector, engine::Vec2(200, -50));
  EXPECT_EQ(s.commands[4].duration.seconds, 0.5);
  EXPECT_FLOAT_EQ(s.commands[5].number, 1.5f);
  EXPECT_EQ(s.commands[5].duration.seconds, 0.5);  // default
  EXPECT_EQ(s.commands[8].duration.frames, 10);
  EXPECT_EQ(s.commands[13].kind, Command::Kind::track_rate);
  EXPECT_EQ(s.commands[16].text, "Sculptures/Bird");
  EXPECT_EQ(s.commands[17].text, "Visitor arrives");
  const auto& log = s.commands[18].expect;
  EXPECT_EQ(log.kind, sim::ExpectKind::log);
  EXPECT_EQ(log.text, "Tracking stopped successfully.");
  ASSERT_TRUE(log.within.has_value());
  EXPECT_EQ(log.within->seconds, 5.0);
  EXPECT_EQ(s.commands[20].expect.within->frames, 2);
  const auto& value = s.commands[23].expect;
  EXPECT_EQ(value.path, "Sculptures/Bird#SculptAnimator");
  EXPECT_EQ(value.setting, "animationStatus");
  EXPECT_EQ(value.text, "2");
}

TEST(Scenario, QuotedTextsKeepSpacesHashesAndEscapes) {
  const sim::Scenario s = parse_ok(R"(expect log warning "Already # \"playing\" \\ x")");
  EXPECT_EQ(s.commands[0].expect.text, R"(Already # "playing" \ x)");
}

struct Bad {
  const char* name;
  const char* text;
  const char* error;
};

class ScenarioRefuses : public ::testing::TestWithParam<Bad> {};

TEST_P(ScenarioRefuses, WithFileLineAndReason) {
  auto result = sim::parse_scenario(GetParam().text, "visit.txt");
  ASSERT_TRUE(std::holds_alternative<content::LoadErrors>(result));
  EXPECT_EQ(std::get<content::LoadErrors>(result).front().text(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioRefuses,
    ::testing::Values(
        Bad{"UnknownCommand", "wait 1s\njump 3", "visit.txt:2: unknown command \"jump\""},
        Bad{"BadDuration", "wait soon",
            "visit.txt:1: \"soon\" is not a duration (write 2s, 250ms or 3 frames)"},
        Bad{"NegativeDuration", "wait -1s",
            "visit.txt:1: \"-1s\" is not a duration (write 2s, 250ms or 3 frames)"},
        Bad{"TrailingWord", "tap A B", "visit.txt:1: unexpected \"B\""},
        Bad{"UnclosedQuote", "note \"hello", "visit.txt:1: a text is missing its closing quote"},
        Bad{"BadLevel", "expect log loud \"x\"",
            "visit.txt:1: expect log needs a level: info, warning or error"},
        Bad{"UnquotedLog", "expect log info hello",
            "visit.txt:1: expect log needs the line in quotes"},
        Bad{"BadPinch", "pinch Map 0",
            "visit.txt:1: pinch needs a positive factor, e.g. pinch Map/Image 1.5"},
        Bad{"BadFinger", "touch down x 1 2",
            "visit.txt:1: touch needs a finger id, e.g. touch down 1 540 960"},
        Bad{"BadTrack", "track spotted Fountain",
            "visit.txt:1: track is followed by found, lost or rate"},
        Bad{"NanTimescale", "timescale nan", "visit.txt:1: timescale needs a number of 0 or more"},
        Bad{"BadCall", "call Overlay.Play", "visit.txt:1: call needs PATH#Type.Operation"},
        Bad{"BadWithin", "expect scene Map inside 2s", "visit.txt:1: unexpected \"inside\""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Scenario, ReportsEveryBadLine) {
  auto result = sim::parse_scenario("jump\nwait 1s\nhop\n", "v.txt");
  ASSERT_TRUE(std::holds_alternative<content::LoadErrors>(result));
  EXPECT_EQ(std::get<content::LoadErrors>(result).size(), 2u);
}

}  // namespace
