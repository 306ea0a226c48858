// Scenario lines for what the fingers did: taps by path where a tap reaches an object, raw
// touches otherwise.
#include "desktop/touch_lines.hpp"

#include <gtest/gtest.h>

namespace {

using desktop::FingerAction;
using desktop::TouchLines;
using Kind = FingerAction::Kind;
using Lines = std::vector<std::string>;

FingerAction down(int f, float x, float y) {
  return {Kind::down, f, {x, y}};
}
FingerAction move(int f, float x, float y) {
  return {Kind::move, f, {x, y}};
}
// The point of a lift is only a filler: the expected "touch up" lines carry no position.
FingerAction up(int f) {
  return {Kind::up, f, {0.0f, 0.0f}};
}

// A button fills the left half of the screen; nothing is tappable elsewhere.
struct Screen {
  bool button_there = true;
  TouchLines lines{12.0f};
  TouchLines::Probe probe = [this](engine::Vec2 p) {
    return button_there && p.x < 500.0f ? std::string("Canvas/Play Button") : std::string();
  };
  Lines frame(std::vector<FingerAction> actions) { return lines.frame(actions, probe); }
};

TEST(TouchLines, ATapOnAnObjectIsHeldBackUntilTheFingerLifts) {
  Screen s;
  EXPECT_EQ(s.frame({down(1, 100, 100)}), Lines{});
  EXPECT_TRUE(s.lines.holding());
  // The finger is 8 by 4 from where it landed, about 8.9, which is less than the slop of 12.
  EXPECT_EQ(s.frame({move(1, 108, 104)}), Lines{}) << "within the slop";
  EXPECT_EQ(s.frame({}), Lines{});
  EXPECT_EQ(s.frame({up(1)}), Lines{"tap \"Canvas/Play Button\""});
  EXPECT_FALSE(s.lines.holding());
}

TEST(TouchLines, AFingerThatMovesOnBecomesRawTouchesFromWhereItWentDown) {
  Screen s;
  s.frame({down(1, 100, 100)});
  // A move of 30 exceeds the slop. The press is written at its first point, and the move waits for
  // the next frame.
  EXPECT_EQ(s.frame({move(1, 130, 100)}), Lines{"touch down 1 100 100"});
  EXPECT_EQ(s.frame({}), Lines{"touch move 1 130 100"}) << "the app has its press first";
  EXPECT_EQ(s.frame({move(1, 140, 90)}), Lines{"touch move 1 140 90"});
  EXPECT_EQ(s.frame({}), Lines{});
  EXPECT_EQ(s.frame({move(1, 150, 90), up(1)}), (Lines{"touch move 1 150 90", "touch up 1"}));
}

TEST(TouchLines, WhereNoTapReachesTouchesGoStraightToTheApp) {
  Screen s;
  EXPECT_EQ(s.frame({down(1, 700, 100), up(1)}), (Lines{"touch down 1 700 100", "touch up 1"}));
  EXPECT_FALSE(s.lines.holding());
}

TEST(TouchLines, AnObjectGoneFromUnderTheFingerMakesTheTapRaw) {
  Screen s;
  s.frame({down(1, 100, 100)});
  s.button_there = false;
  // The path found at the press is not enough: with nothing under the finger at the lift, the held
  // press and the lift come out together.
  EXPECT_EQ(s.frame({up(1)}), (Lines{"touch down 1 100 100", "touch up 1"}));
}

TEST(TouchLines, ASecondFingerReleasesTheHeldOneAsATouch) {
  Screen s;
  s.frame({down(1, 100, 100)});
  // The held press is written before the second one, and both moves wait a frame, as their presses
  // have only now been sent.
  EXPECT_EQ(s.frame({down(2, 300, 100), move(1, 90, 100), move(2, 310, 100)}),
            (Lines{"touch down 1 100 100", "touch down 2 300 100"}));
  // The waiting moves are written ahead of the lifts, so no finger's last position is lost.
  EXPECT_EQ(s.frame({up(1), up(2)}),
            (Lines{"touch move 1 90 100", "touch up 1", "touch move 2 310 100", "touch up 2"}));
}

TEST(TouchLines, AFingerLandingWhileAnotherIsDownIsNeverHeldBack) {
  Screen s;
  s.frame({down(3, 700, 100)});
  // The point is on the button, yet finger 3 is already down, so the press is written at once.
  EXPECT_EQ(s.frame({down(1, 100, 100)}), Lines{"touch down 1 100 100"});
}

}  // namespace
