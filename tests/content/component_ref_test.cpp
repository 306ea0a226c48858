// Component references, "path#Type" and "path#Type[n]", as files and scenarios write them.
#include "content/component_ref.hpp"

#include <gtest/gtest.h>

namespace {

// Feeds single texts to content::parse_component_ref and checks the split into path, type and
// index, or that the reason for a refusal says the text is not a component reference. The path,
// type and index of a refused case are not compared.
struct RefCase {
  const char* text;
  bool parsed;
  const char* path;
  const char* type;
  std::size_t index;
};

class ParseComponentRef : public ::testing::TestWithParam<RefCase> {};

TEST_P(ParseComponentRef, SplitsPathTypeAndIndex) {
  content::ComponentRef ref;
  std::string why;
  ASSERT_EQ(content::parse_component_ref(GetParam().text, ref, why), GetParam().parsed) << why;
  if (!GetParam().parsed) {
    EXPECT_NE(why.find("is not a component reference"), std::string::npos);
    return;
  }
  EXPECT_EQ(ref.path, GetParam().path);
  EXPECT_EQ(ref.type, GetParam().type);
  EXPECT_EQ(ref.index, GetParam().index);
}

// Without brackets the index is 0; six digits are accepted and seven refused, and the path before
// the # may be empty. A second #, a type that starts with a digit and a trailing newline are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseComponentRef,
    ::testing::Values(
        RefCase{"Canvas/Play#Button", true, "Canvas/Play", "Button", 0},
        RefCase{"Canvas/Play#Button[2]", true, "Canvas/Play", "Button", 2},
        RefCase{"template:Boom/Spark#Gadget", true, "template:Boom/Spark", "Gadget", 0},
        RefCase{"#Button[999999]", true, "", "Button", 999999},
        RefCase{"A#Button[1234567]", false, "", "", 0}, RefCase{"A#Button[x]", false, "", "", 0},
        RefCase{"A#Button[]", false, "", "", 0}, RefCase{"A#Button[1", false, "", "", 0},
        RefCase{"A#B#C", false, "", "", 0}, RefCase{"A#1Button", false, "", "", 0},
        RefCase{"A#Button\n", false, "", "", 0}, RefCase{"Canvas", false, "", "", 0},
        RefCase{"", false, "", "", 0}));

}  // namespace
