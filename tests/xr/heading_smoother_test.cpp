// The compass heading filter: still when the phone is still, close behind it when it turns,
// and never a spin across north.
#include "xr/heading_smoother.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/support/jitter.hpp"
#include "xr/angles.hpp"

namespace {

constexpr double frame = 1.0 / 60.0;

using test_support::Jitter;

// A phone turning at a constant rate between two headings, read every frame with jitter. The
// smoothed heading must never step the wrong way by more than the jitter could, must stay
// within `lag` of the true heading while turning, and settle within a degree once still.
struct TurnCase {
  const char* name;
  double from;
  double to;  // reached by the shortest turn
  double degrees_per_second;
  double jitter;
  double lag;  // the most the smoothed heading may trail the phone while it turns
};

class HeadingTurns : public testing::TestWithParam<TurnCase> {};

TEST_P(HeadingTurns, FollowsTheShortWayAndSettles) {
  const TurnCase& c = GetParam();
  xr::HeadingSmoother smoother;
  Jitter jitter(3);
  const double turn = xr::wrap_180(c.to - c.from);
  const double seconds = std::abs(turn) / c.degrees_per_second;
  // Two seconds still at the start, the turn, four seconds still at the end.
  const int still = 120;
  const int turning = static_cast<int>(std::ceil(seconds / frame));
  double previous = smoother.update(c.from, frame);
  double worst_lag = 0.0;
  double worst_backstep = 0.0;
  for (int i = 1; i < still + turning + 240; ++i) {
    const double progress = std::clamp((i - still) / static_cast<double>(turning), 0.0, 1.0);
    const double truth = c.from + turn * progress;
    const double value = smoother.update(truth + jitter(c.jitter), frame);
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 360.0);
    if (i > still && i <= still + turning) {
      worst_lag = std::max(worst_lag, std::abs(xr::wrap_180(truth - value)));
      // Against the turn: never more than a fraction of the jitter, never a spin.
      worst_backstep =
          std::max(worst_backstep, -xr::wrap_180(value - previous) * (turn > 0 ? 1 : -1));
    }
    previous = value;
  }
  EXPECT_LT(worst_lag, c.lag);
  EXPECT_LT(worst_backstep, 0.5);
  EXPECT_LT(std::abs(xr::wrap_180(smoother.value() - c.to)), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, HeadingTurns,
    testing::Values(TurnCase{"ThroughNorthClockwise", 340.0, 20.0, 20.0, 0.0, 6.0},
                    TurnCase{"ThroughNorthAnticlockwise", 15.0, 345.0, 20.0, 0.0, 6.0},
                    TurnCase{"ThroughNorthWithJitter", 350.0, 10.0, 10.0, 3.0, 6.0},
                    TurnCase{"QuarterTurnQuickly", 80.0, 170.0, 90.0, 1.0, 12.0},
                    TurnCase{"HalfTurnSlowly", 0.0, 179.0, 15.0, 2.0, 6.0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Jitter on both sides of north: the average is north, not south.
TEST(HeadingSmoother, JitterAroundNorthStaysAroundNorth) {
  xr::HeadingSmoother smoother;
  Jitter jitter(11);
  double worst = 0.0;
  for (int i = 0; i < 60 * 30; ++i) {
    smoother.update(xr::wrap_360(jitter(4.0)), frame);
    if (i >= 60) worst = std::max(worst, std::abs(xr::wrap_180(smoother.value())));
  }
  EXPECT_LT(worst, 1.0);
}

// The first second of readings is averaged: the start is not the first reading's jitter.
TEST(HeadingSmoother, StartsFromTheMeanOfItsFirstReadings) {
  xr::HeadingSmoother smoother;
  smoother.update(100.0 + 3.0, frame);
  for (int i = 1; i < 60; ++i) smoother.update(100.0 + (i % 2 ? -3.0 : 3.0), frame);
  EXPECT_NEAR(smoother.value(), 100.0, 0.5);
  EXPECT_NEAR(smoother.age(), 59 * frame, 1e-9);
}

TEST(HeadingSmoother, IgnoresReadingsAndStepsThatAreNotNumbers) {
  xr::HeadingSmoother smoother;
  EXPECT_FALSE(smoother.has_value());
  smoother.update(std::numeric_limits<double>::quiet_NaN(), frame);
  EXPECT_FALSE(smoother.has_value());
  smoother.update(-90.0, frame);
  EXPECT_DOUBLE_EQ(smoother.value(), 270.0);
  smoother.update(0.0, std::numeric_limits<double>::infinity());
  smoother.update(0.0, 0.0);
  smoother.update(std::numeric_limits<double>::infinity(), frame);
  EXPECT_DOUBLE_EQ(smoother.value(), 270.0);
  smoother.reset();
  EXPECT_FALSE(smoother.has_value());
}

}  // namespace
