// Parsing scenarios: every command's form, and precise errors for bad lines.
#include "sim/scenario/scenario.hpp"

#include <gtest/gtest.h>

namespace {

using sim::Command;
using sim::Expectation;
using sim::Timing;

// Feeds scenario texts to sim::parse_scenario and checks the settings and commands that come out,
// field by field. Good texts go through parse_ok, which turns a parse error into a recorded
// failure carrying the error's text and hands back an empty scenario, so a size assertion after it
// stops the test before a command is indexed. The last test calls the parser directly, because
// there the errors are the expected outcome. Positions in the checks count from zero and follow
// the order of the lines in the text.
sim::Scenario parse_ok(std::string_view text) {
  auto result = sim::parse_scenario(text, "visit.txt");
  if (!result) {
    ADD_FAILURE() << result.error().text();
    return {};
  }
  return std::move(result).value();
}

TEST(Scenario, ParsesEveryCommand) {
  const sim::Scenario s = parse_ok(R"(# a visit
seed 7
fps 30
screen 720x1280
content ../content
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
track found Locations/Fountain
track rate Locations/Fountain 30
timescale 0
load Map
call Overlay#AROverlay.Target Sculptures/Bird
set Overlay#AROverlay.updateRate 0.5
set camera.rotation (0, 90, 0)
enable Overlay#AROverlay
aim camera at Sculptures/Bird
mark pressed
note "Visitor arrives"
expect log info "Tracking stopped successfully." within 5s
expect disabled Overlay/Play within 2 frames
expect Sculptures/Bird#SculptAnimator.animationStatus = 2 within 3s after pressed
)");
  EXPECT_EQ(s.settings.seed, 7u);
  EXPECT_EQ(s.settings.fps, 30.0);
  EXPECT_EQ(s.settings.screen_width, 720u);
  EXPECT_EQ(s.settings.screen_height, 1280u);
  EXPECT_EQ(s.settings.content, "../content");
  // The text has 29 lines: one comment, four settings and 24 commands. Settings fill s.settings
  // and add no command, so commands[0] is "wait 2s". A new line in the text shifts every index
  // after it.
  ASSERT_EQ(s.commands.size(), 24u);
  EXPECT_EQ(s.commands[0].duration.seconds, 2.0);
  EXPECT_EQ(s.commands[1].duration.seconds, 0.25);
  EXPECT_EQ(s.commands[2].duration.frames, 3);
  EXPECT_EQ(s.commands[3].path, "Canvas/Accept");
  // Line numbers start at one and count comments and settings too: the tap is the fourth command
  // but the ninth line.
  EXPECT_EQ(s.commands[3].line, 9);
  // The source stops before the trailing comment and the spaces in front of it.
  EXPECT_EQ(s.commands[3].source, "tap Canvas/Accept");
  EXPECT_EQ(s.commands[4].vector, engine::Vec2(200, -50));
  EXPECT_EQ(s.commands[4].duration.seconds, 0.5);
  EXPECT_EQ(s.commands[5].number, 1.5);
  EXPECT_EQ(s.commands[5].duration.seconds, 0.5);  // default
  EXPECT_EQ(s.commands[8].duration.frames, 10);
  EXPECT_EQ(s.commands[11].kind, Command::Kind::track_rate);
  // For a call, only the member is split off: object and component stay joined by # in the path.
  // An expectation splits the same form into three parts, as the checks on commands[23] show.
  EXPECT_EQ(s.commands[14].path, "Overlay#AROverlay");
  EXPECT_EQ(s.commands[14].member, "Target");
  EXPECT_EQ(s.commands[14].text, "\"Sculptures/Bird\"");  // as JSON, for the value readers
  EXPECT_EQ(s.commands[15].text, "0.5");
  EXPECT_EQ(s.commands[16].kind, Command::Kind::set_transform);
  // A vector in round brackets is kept as a JSON array without spaces, so (0, 90, 0) becomes
  // [0,90,0].
  EXPECT_EQ(s.commands[16].text, "[0,90,0]");
  EXPECT_EQ(s.commands[18].text, "Sculptures/Bird");
  EXPECT_EQ(s.commands[19].text, "pressed");
  const Expectation& log = *s.commands[21].expect;
  EXPECT_EQ(log.what, Expectation::What::log);
  EXPECT_EQ(log.match.text, "Tracking stopped successfully.");
  EXPECT_EQ(log.timing.kind, Timing::Kind::within);
  EXPECT_EQ(log.timing.span.seconds, 5.0);
  EXPECT_EQ(s.commands[22].expect->timing.span.frames, 2);
  const Expectation& value = *s.commands[23].expect;
  EXPECT_EQ(value.value.path, "Sculptures/Bird");
  EXPECT_EQ(value.value.component, "SculptAnimator");
  EXPECT_EQ(value.value.member, "animationStatus");
  EXPECT_EQ(value.compare.value.number, 2.0);
  EXPECT_EQ(value.timing.mark, "pressed");
}

TEST(Scenario, ParsesEveryExpectation) {
  const sim::Scenario s = parse_ok(R"(mark m
expect no log error
expect no log warning containing "tracking" since m
expect log info matching "Scene * loaded" 3 times for 10s
expect log "Animation ended" once
expect url containing "subject="
expect active Overlay
expect inactive Overlay/Bar
expect never shown Overlay/Bar for 5s
expect shown Overlay for 2s
expect A#T.x < 1.5
expect A#T.x in 0..2
expect A#T.v = (1, 2, 3) +- 0.01
expect A.position != (0, 0, 0)
expect scene 2 at 4s after m
expect scene Map within 5s after m not before 4s after m
)");
  ASSERT_EQ(s.commands.size(), 16u);
  using Q = Expectation::Quantity;
  using How = sim::TextMatch::How;
  // The written return type keeps this a reference into s instead of a copy. Index 0 is the mark,
  // so e(1) is the first expectation.
  const auto& e = [&](std::size_t i) -> const Expectation& { return *s.commands[i].expect; };
  EXPECT_EQ(e(1).quantity, Q::none);
  EXPECT_EQ(e(1).level, engine::LogLevel::error);
  EXPECT_EQ(e(1).match.how, How::any);
  EXPECT_EQ(e(2).match.how, How::containing);
  EXPECT_EQ(e(2).timing.kind, Timing::Kind::since);
  EXPECT_EQ(e(3).quantity, Q::count);
  EXPECT_EQ(e(3).count, 3);
  EXPECT_EQ(e(3).match.how, How::matching);
  EXPECT_EQ(e(3).timing.kind, Timing::Kind::over);
  // A line that names no level leaves it unset instead of taking a default, and "once" is stored
  // as a count of 1.
  EXPECT_FALSE(e(4).level.has_value());
  EXPECT_EQ(e(4).count, 1);
  EXPECT_EQ(e(5).what, Expectation::What::url);
  EXPECT_EQ(e(6).what, Expectation::What::active);
  EXPECT_EQ(e(8).quantity, Q::never);
  // The same "for" span follows both lines: "never shown" gives never, plain "shown" gives always.
  EXPECT_EQ(e(9).quantity, Q::always);
  EXPECT_EQ(e(10).compare.op, sim::Comparison::Op::less);
  EXPECT_EQ(e(11).compare.op, sim::Comparison::Op::in_range);
  EXPECT_EQ(e(11).compare.upper.number, 2.0);
  EXPECT_EQ(e(12).compare.value.vector, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(e(12).compare.tolerance, 0.01);
  // Without a # there is no component: A.position is object A and member position.
  EXPECT_TRUE(e(13).value.component.empty());
  EXPECT_EQ(e(13).value.member, "position");
  EXPECT_EQ(e(14).timing.kind, Timing::Kind::at);
  // This line carries two limits, each with its own span and mark: "within 5s after m", and "not
  // before 4s after m", which lands in not_before.
  ASSERT_TRUE(e(15).timing.not_before.has_value());
  EXPECT_EQ(e(15).timing.not_before->seconds, 4.0);
  EXPECT_EQ(e(15).timing.not_before_mark, "m");
}

TEST(Scenario, DurationsTakeEveryUnit) {
  struct Case {
    const char* text;
    double seconds;
    // A duration fills one of the two fields: -1 frames means it was given in time, and one given
    // in frames leaves seconds at 0.
    std::int64_t frames;
  };
  for (const Case& c :
       {Case{"wait 2s", 2, -1}, Case{"wait 250ms", 0.25, -1}, Case{"wait 1.5min", 90, -1},
        Case{"wait 2h", 7200, -1}, Case{"wait 3 frames", 0, 3}, Case{"wait 3frames", 0, 3},
        Case{"wait 1frame", 0, 1}, Case{"wait 1 frame", 0, 1}}) {
    const sim::Scenario s = parse_ok(c.text);
    ASSERT_EQ(s.commands.size(), 1u) << c.text;
    EXPECT_EQ(s.commands[0].duration.seconds, c.seconds) << c.text;
    EXPECT_EQ(s.commands[0].duration.frames, c.frames) << c.text;
  }
}

TEST(Scenario, AcceptsAByteOrderMarkAndCrlfLineEnds) {
  // The mark's three bytes must not become part of the first word, or "wait" would be an unknown
  // command.
  const sim::Scenario s = parse_ok("\xEF\xBB\xBFwait 1s\r\nnote \"a\"\r\n");
  ASSERT_EQ(s.commands.size(), 2u);
  EXPECT_EQ(s.commands[1].text, "a");
  EXPECT_EQ(s.commands[1].source, "note \"a\"");
}

TEST(Scenario, QuotedTextsKeepSpacesHashesAndEscapes) {
  const sim::Scenario s = parse_ok(R"(expect log warning "Already # \"playing\" \\ x")");
  EXPECT_EQ(s.commands[0].expect->match.text, R"(Already # "playing" \ x)");
}

TEST(Scenario, ReportsEveryBadLine) {
  auto result = sim::parse_scenario("jump\nwait 1s\nhop\n", "v.txt");
  ASSERT_FALSE(result.ok());
  // Parsing goes on after a bad line: "jump" and "hop" are both reported, and the good wait
  // between them adds no error.
  EXPECT_EQ(result.errors().size(), 2u);
}

}  // namespace
