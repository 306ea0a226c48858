/*
 * Steps a test world and reads its clock back, to pin down how scaled and real time add up. The
 * cases cover plain stepping, refused values that leave the defaults in place, and stepping by
 * seconds while the time scale is zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/test_world.hpp"

namespace {

TEST(Clock, FrameTimeIsTheStepScaledRealTimeIsNot) {
  test::TestWorld w;
  auto& clock = w.world.clock();
  ASSERT_TRUE(clock.set_frame_step(0.5, w.world.log()));
  ASSERT_TRUE(clock.set_time_scale(2.0, w.world.log()));
  // Three steps of 0.5 give 1.5 seconds of real time, and the scale of 2 makes that 3.0 scaled.
  w.step(3);
  EXPECT_EQ(clock.frame(), 3u);
  EXPECT_DOUBLE_EQ(clock.frame_time(), 1.0);
  EXPECT_DOUBLE_EQ(clock.time(), 3.0);
  EXPECT_DOUBLE_EQ(clock.real_frame_time(), 0.5);
  EXPECT_DOUBLE_EQ(clock.real_time(), 1.5);
}

TEST(Clock, RefusesBadStepsAndScales) {
  test::TestWorld w;
  auto& clock = w.world.clock();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(clock.set_frame_step(bad, w.world.log()));
  }
  for (double bad : {-0.5, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(clock.set_time_scale(bad, w.world.log()));
  }
  EXPECT_DOUBLE_EQ(clock.frame_step(), 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(clock.time_scale(), 1.0);
  EXPECT_EQ(w.log.lines().size(), 7u);
}

TEST(Clock, StepSecondsRunsWholeFramesOfRealTime) {
  test::TestWorld w;
  w.world.clock().set_time_scale(0.0, w.world.log());
  // Frames are counted in real time, so a scale of 0 still runs 60 of them.
  w.step_seconds(1.0);
  EXPECT_EQ(w.world.clock().frame(), 60u);
  EXPECT_DOUBLE_EQ(w.world.clock().time(), 0.0);
}

}  // namespace
