// The touch model: what each frame shows of the finger events fed before it.
#include "engine/core/input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace {

using engine::TouchPhase;
using engine::Vec2;

// One frame's touches in a form that reads well in a failed assertion.
std::string frame_of(const engine::Input& input) {
  // One finger reads as "0 moved (110,190) d(10,-10)". Several fingers are joined by " | " in the
  // order touches() lists them, and a frame without touches reads "none", so one string checks
  // order, phases and positions together.
  std::string out;
  for (const engine::Touch& t : input.touches()) {
    if (!out.empty()) out += " | ";
    // The casts drop fractions, so the tests keep to whole coordinates. Casting NaN or infinity to
    // int is undefined, which is one more reason such positions must never reach a touch.
    out += std::to_string(t.finger_id) + " " + engine::to_string(t.phase) + " (" +
           std::to_string(static_cast<int>(t.position.x)) + "," +
           std::to_string(static_cast<int>(t.position.y)) + ") d(" +
           std::to_string(static_cast<int>(t.delta.x)) + "," +
           std::to_string(static_cast<int>(t.delta.y)) + ")";
  }
  return out.empty() ? "none" : out;
}

class InputTest : public ::testing::Test {
 protected:
  // Every call moves the input on by one frame, even where a test ignores the string: a bare
  // next_frame() is there to let a press be shown before the next events are fed.
  std::string next_frame() {
    input.begin_frame();
    return frame_of(input);
  }

  // The log comes first because the two members below are built from it, and members are
  // constructed in the order they are declared.
  engine::Log log;
  engine::MemoryLog lines{log};
  engine::Input input{log};
};

TEST_F(InputTest, OneFingerGoesThroughEveryPhaseWithItsPositionChanges) {
  input.press(0, {100, 200});
  EXPECT_EQ(next_frame(), "0 began (100,200) d(0,0)");
  EXPECT_TRUE(input.is_down(0));
  EXPECT_EQ(next_frame(), "0 stationary (100,200) d(0,0)");
  input.move(0, {110, 190});
  // The change is this frame's position less the last frame's: 110 - 100 = 10 and 190 - 200 = -10.
  EXPECT_EQ(next_frame(), "0 moved (110,190) d(10,-10)");
  // Several moves between two frames add up to one change, measured from the previous frame.
  input.move(0, {120, 190});
  input.move(0, {130, 195});
  EXPECT_EQ(next_frame(), "0 moved (130,195) d(20,5)");
  EXPECT_EQ(next_frame(), "0 stationary (130,195) d(0,0)");
  input.release(0);
  EXPECT_EQ(next_frame(), "0 ended (130,195) d(0,0)");
  // The finger already counts as up during the frame that shows its ended touch. The touch itself
  // leaves the list one frame later.
  EXPECT_FALSE(input.is_down(0));
  EXPECT_EQ(next_frame(), "none");
}

TEST_F(InputTest, AMoveBackToTheSamePointIsStationary) {
  input.press(0, {50, 50});
  next_frame();
  input.move(0, {80, 50});
  // The phase comes from comparing positions at the two frames, not from whether a move arrived:
  // 50 to 80 to 50 is a change of 0.
  input.move(0, {50, 50});
  EXPECT_EQ(next_frame(), "0 stationary (50,50) d(0,0)");
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesStillShowBeganThenEnded) {
  next_frame();
  input.press(3, {10, 20});
  // One finger shows one phase in a frame, so the release waits for the frame after the began one
  // and a quick tap is not lost.
  input.release(3);
  EXPECT_EQ(next_frame(), "3 began (10,20) d(0,0)");
  EXPECT_EQ(next_frame(), "3 ended (10,20) d(0,0)");
  EXPECT_EQ(next_frame(), "none");
}

TEST_F(InputTest, MovesFedWithAPressLandInTheBeganFrameAndMovesBeforeAReleaseInTheEndedFrame) {
  input.press(0, {10, 10});
  input.move(0, {20, 10});
  // The move replaces the press position before it is ever shown. With no earlier frame to measure
  // from, the change is zero and not (10,0).
  EXPECT_EQ(next_frame(), "0 began (20,10) d(0,0)");
  input.move(0, {20, 40});
  input.release(0);
  // The last move still counts in the ended frame: 40 - 10 = 30 down the y axis.
  EXPECT_EQ(next_frame(), "0 ended (20,40) d(0,30)");
  EXPECT_EQ(next_frame(), "none");
}

TEST_F(InputTest, ACancelShowsOneCancelledFrame) {
  input.press(0, {10, 10});
  next_frame();
  input.cancel(0);
  EXPECT_EQ(next_frame(), "0 cancelled (10,10) d(0,0)");
  EXPECT_EQ(next_frame(), "none");
}

TEST_F(InputTest, ReleaseThenPressBetweenTwoFramesEndsTheTouchThenBeginsANewOne) {
  input.press(0, {10, 10});
  next_frame();
  input.release(0);
  // The new press waits a frame behind the ended touch. It starts a separate touch, so the jump
  // from (10,10) to (300,400) does not show up as a change.
  input.press(0, {300, 400});
  EXPECT_EQ(next_frame(), "0 ended (10,10) d(0,0)");
  EXPECT_EQ(next_frame(), "0 began (300,400) d(0,0)");
  EXPECT_EQ(next_frame(), "0 stationary (300,400) d(0,0)");
}

TEST_F(InputTest, FingersAreListedInTheOrderTheyTouchedDown) {
  input.press(7, {1, 1});
  input.press(2, {2, 2});
  // The order is that of the presses, not of the ids: 7 stays ahead of 2.
  EXPECT_EQ(next_frame(), "7 began (1,1) d(0,0) | 2 began (2,2) d(0,0)");
  input.move(2, {2, 5});
  EXPECT_EQ(next_frame(), "7 stationary (1,1) d(0,0) | 2 moved (2,5) d(0,3)");
  input.release(7);
  EXPECT_EQ(next_frame(), "7 ended (1,1) d(0,0) | 2 stationary (2,5) d(0,0)");
  EXPECT_EQ(next_frame(), "2 stationary (2,5) d(0,0)");
}

TEST_F(InputTest, AFingerPressedAgainComesAfterTheFingersStillDown) {
  input.press(0, {1, 1});
  input.press(1, {2, 2});
  next_frame();
  input.release(0);
  input.press(0, {3, 3});
  // Finger 0 was fed before finger 2, but its press must wait until its old touch has ended.
  // Finger 2 therefore begins a frame earlier and is listed ahead of it.
  input.press(2, {4, 4});
  EXPECT_EQ(next_frame(),
            "0 ended (1,1) d(0,0) | 1 stationary (2,2) d(0,0) | 2 began (4,4) d(0,0)");
  EXPECT_EQ(next_frame(),
            "1 stationary (2,2) d(0,0) | 2 stationary (4,4) d(0,0) | 0 began (3,3) d(0,0)");
}

TEST_F(InputTest, ASecondPressOfAFingerThatIsDownMeansNothing) {
  input.press(0, {10, 10});
  input.press(0, {90, 90});
  EXPECT_EQ(next_frame(), "0 began (10,10) d(0,0)");
  // Repeated once the touch has been shown: the press is not taken as a move to (90,90) either.
  input.press(0, {90, 90});
  EXPECT_EQ(next_frame(), "0 stationary (10,10) d(0,0)");
}

// Moves and lifts of a finger that is not down used to stay queued and come back as a
// touch that began at their position (or at the origin, for a lift).
TEST_F(InputTest, MovesAndLiftsOfAFingerThatIsNotDownAreDropped) {
  input.move(5, {10, 10});
  input.release(5);
  EXPECT_EQ(next_frame(), "none");

  input.press(0, {10, 10});
  input.release(0);
  input.release(0);
  // The finger counts as lifted from the first release on, though no frame has shown it yet.
  // Otherwise this move would shift the began or ended position to (50,50).
  input.move(0, {50, 50});
  EXPECT_EQ(next_frame(), "0 began (10,10) d(0,0)");
  EXPECT_EQ(next_frame(), "0 ended (10,10) d(0,0)");
  input.move(0, {60, 60});
  input.cancel(0);
  EXPECT_EQ(next_frame(), "none");
  EXPECT_EQ(next_frame(), "none");
  EXPECT_FALSE(input.is_down(0));
}

TEST_F(InputTest, NonFinitePositionsAreRefusedWithALoggedError) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  input.press(0, {nan, 10});
  EXPECT_EQ(next_frame(), "none");
  EXPECT_TRUE(lines.contains(engine::LogLevel::error,
                             "Refused a touch of finger 0 at a non-finite position."));
  // The refused press left the finger up, so this one is accepted as a new touch.
  input.press(0, {10, 10});
  next_frame();
  // One bad coordinate refuses the whole move, and the touch stays where it was.
  input.move(0, {10, inf});
  EXPECT_EQ(next_frame(), "0 stationary (10,10) d(0,0)");
  EXPECT_TRUE(lines.contains(engine::LogLevel::error,
                             "Refused a move of finger 0 to a non-finite position."));
}

TEST_F(InputTest, ATouchIndexOutOfRangeIsLoggedAndReadsAsADefaultTouch) {
  input.press(4, {10, 10});
  next_frame();
  // With one touch in the frame only index 0 is valid, so these are the nearest indices on either
  // side. The real touch has finger 4, which tells it apart from the default touch's finger 0.
  for (int index : {-1, 1}) {
    const engine::Touch& t = input.touch(index);
    EXPECT_EQ(t.finger_id, 0);
    EXPECT_EQ(t.position, Vec2(0.0f));
  }
  EXPECT_EQ(lines.count(engine::LogLevel::error, "There is no touch 1 in this frame (it has 1)."),
            1);
  EXPECT_EQ(input.touch(0).finger_id, 4);
}

}  // namespace
