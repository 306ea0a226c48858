#include <gtest/gtest.h>

#include "tests/support/recording.hpp"
#include "tests/support/test_world.hpp"

namespace {
using test::Journal;
using test::Recording;
TEST(Hooks, Smoke) {
  test::TestWorld w;
  Journal j;
  w.start_with([&](engine::Scene& s) { s.create_object("A").add<Recording>(j, "A"); });
  w.step();
  EXPECT_EQ(j, (Journal{"A:create", "A:first", "A:update"}));
}
}  // namespace
