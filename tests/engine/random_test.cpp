/*
 * Checks that seeded integer ranges exclude their upper bound, that an empty or reversed range
 * gives its lower bound, and that equal seeds repeat the same numbers.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, RangeExcludesItsUpperBoundAndCoversTheRest) {
  engine::Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int v = r.range(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

TEST(Random, EmptyRangeGivesItsLowerBound) {
  engine::Random r(1);
  EXPECT_EQ(r.range(1, 1), 1);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, SameSeedSameNumbers) {
  engine::Random a(7);
  engine::Random b(7);
  engine::Random c(8);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // One mismatch in 50 draws is enough, since different seeds may agree on some.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
