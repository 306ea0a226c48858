// Fingers from a mouse, a wheel and a touch screen.
#include "desktop/pointer_fingers.hpp"

#include <gtest/gtest.h>

namespace {

using desktop::FingerAction;
using desktop::PointerFingers;
using Kind = FingerAction::Kind;
using Mode = PointerFingers::Mode;

FingerAction down(int f, float x, float y) {
  return {Kind::down, f, {x, y}};
}
FingerAction move(int f, float x, float y) {
  return {Kind::move, f, {x, y}};
}
// A lift carries no position here, so the tests say nothing about where a finger was when it rose.
FingerAction up(int f) {
  return {Kind::up, f, {0.0f, 0.0f}};
}

TEST(PointerFingers, TheLeftButtonIsOneFingerWithItsMovesMergedPerFrame) {
  PointerFingers p;
  p.move({5, 5});  // the pointer moves about with no button down: no finger
  EXPECT_TRUE(p.frame().empty());
  p.press({100, 200}, Mode::one);
  p.move({110, 200});
  p.move({120, 205});
  // The down keeps the place of the press, and the two moves after it collapse into one at the
  // latest point, so 110 is never reported.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{down(1, 100, 200), move(1, 120, 205)}));
  p.move({120, 205});  // no change, no move
  EXPECT_TRUE(p.frame().empty());
  p.move({130, 210});
  p.release();
  // A move still waiting at the release goes out before the up, so the finger lifts from where the
  // pointer really was.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{move(1, 130, 210), up(1)}));
  EXPECT_TRUE(p.fingers().empty());
}

TEST(PointerFingers, AClickBetweenTwoFramesIsStillADownAndAnUp) {
  PointerFingers p;
  p.press({10, 10}, Mode::one);
  p.release();
  // Both events wait for the next frame; reading only the button's state at frame time would lose
  // the click.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{down(1, 10, 10), up(1)}));
}

TEST(PointerFingers, PinchMirrorsTheSecondFingerAboutThePressPoint) {
  PointerFingers p;
  p.press({500, 800}, Mode::pinch);
  // The fingers start 120 pixels either side of the press point, level with it.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{down(1, 620, 800), down(2, 380, 800)}));
  p.move({550, 800});  // away from the press point: the fingers spread
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{move(1, 670, 800), move(2, 330, 800)}));
  p.move({400, 820});  // back past it: they close and turn
  // The pointer is now (-100, +20) from the press: finger 1 goes to 620 - 100 = 520 and 820,
  // finger 2 takes the opposite offset, 380 + 100 = 480 and 780.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{move(1, 520, 820), move(2, 480, 780)}));
  p.release();
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{up(1), up(2)}));
}

TEST(PointerFingers, PanMovesBothFingersTogether) {
  PointerFingers p;
  p.press({500, 800}, Mode::pan);
  // Takes the two downs out of the queue, so the next frame holds moves alone.
  p.frame();
  p.move({520, 760});
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{move(1, 640, 760), move(2, 400, 760)}));
}

TEST(PointerFingers, TheWheelSpreadsAboutThePointerAndLiftsWhenItRests) {
  PointerFingers p;
  p.wheel({540, 960}, 3.0f);  // three notches: 48 pixels more on each side, 8 a frame
  std::vector<FingerAction> first = p.frame();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], down(3, 390, 960));
  EXPECT_EQ(first[1], down(4, 690, 960));
  EXPECT_EQ(first[3], move(4, 698, 960));
  // Starts at 1 because the first frame already carried a step, from 690 to 698, along with the
  // downs.
  int moving = 1;
  while (!p.frame().empty()) ++moving;
  EXPECT_EQ(moving, 6) << "48 pixels at 8 a frame";
  int quiet = 1;  // the frame that ended the loop above
  std::vector<FingerAction> last;
  while ((last = p.frame()).empty()) ++quiet;
  // The lift comes on frame number wheel_linger after the last move, so one fewer frame is empty
  // before it.
  EXPECT_EQ(quiet, PointerFingers::wheel_linger - 1);
  EXPECT_EQ(last, (std::vector<FingerAction>{up(3), up(4)}));
}

TEST(PointerFingers, TheWheelNeverClosesTheFingersOntoEachOther) {
  PointerFingers p;
  p.wheel({540, 960}, -100.0f);
  engine::Vec2 left{0.0f};
  engine::Vec2 right{0.0f};
  // At 8 pixels a frame, 40 frames could close 320 a side, well over the starting 150, so only a
  // limit keeps the fingers apart.
  for (int i = 0; i < 40; ++i) {
    p.frame();
    // The fingers may lift before the loop ends; the last places seen with both down are kept.
    if (p.fingers().size() == 2) {
      left = p.fingers().at(3);
      right = p.fingers().at(4);
    }
  }
  EXPECT_FLOAT_EQ(right.x - left.x, 2 * PointerFingers::wheel_min_half);
}

TEST(PointerFingers, TouchScreenFingersPassThroughAsTenAndUp) {
  PointerFingers p;
  p.touch_down(77, {1, 2});
  p.touch_down(12, {3, 4});
  p.touch_move(77, {5, 6});
  p.touch_up(12);
  p.touch_down(13, {7, 8});
  // Ids are given in order of arrival from 10, and 11, freed by the lift of 12, goes to the next
  // touch, 13.
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{down(10, 1, 2), down(11, 3, 4), move(10, 5, 6),
                                                  up(11), down(11, 7, 8)}));
  // Touch 13 holds finger 11 and sorts before 77, which holds 10.
  p.lift_all();  // in the order of the touch screen's ids
  EXPECT_EQ(p.frame(), (std::vector<FingerAction>{up(11), up(10)}));
}

}  // namespace
