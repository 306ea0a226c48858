// Sibling names: the first free number after a taken name, whatever was claimed or taken
// before, in the order of the claims.
#include "engine/core/sibling_names.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> claims(std::vector<std::string> taken, std::vector<std::string> wanted) {
  engine::SiblingNames names;
  for (std::string& t : taken) names.take(std::move(t));
  std::vector<std::string> out;
  for (const std::string& w : wanted) out.push_back(names.claim(w));
  return out;
}

TEST(SiblingNames, NumbersTheFirstFreeNameAfterATakenOne) {
  using testing::ElementsAre;
  EXPECT_THAT(claims({}, {"A", "B", "A", "A"}), ElementsAre("A", "B", "A_2", "A_3"));
  EXPECT_THAT(claims({"A", "A_3"}, {"A", "A", "A"}), ElementsAre("A_2", "A_4", "A_5"));
  EXPECT_THAT(claims({}, {"A", "A", "A_2", "A"}), ElementsAre("A", "A_2", "A_2_2", "A_3"));
  EXPECT_THAT(claims({"A_2"}, {"A_2", "A", "A"}), ElementsAre("A_2_2", "A", "A_3"));
}

TEST(SiblingNames, ManyOfOneNameAreNumberedInOrder) {
  engine::SiblingNames names;
  std::string last;
  for (int i = 0; i < 100000; ++i) last = names.claim("A");
  EXPECT_EQ(last, "A_100000");
}

}  // namespace
