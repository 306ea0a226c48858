// Component references, "path#Type" and "path#Type[n]", as files and scenarios write them.
#include "loader/format/component_ref.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct RefCase {
  const char* text;
  bool parsed;
  const char* path;
  const char* type;
  std::size_t index;
};

class ParseComponentRef : public ::testing::TestWithParam<RefCase> {};

TEST_P(ParseComponentRef, SplitsPathTypeAndIndex) {
  const auto parsed = loader::parse_component_ref(GetParam().text);
  ASSERT_EQ(parsed.ok(), GetParam().parsed);
  if (!GetParam().parsed) {
    EXPECT_NE(parsed.error().message.find("is not a component reference"), std::string::npos);
    return;
  }
  const loader::ComponentRef& ref = *parsed;
  EXPECT_EQ(ref.path, GetParam().path);
  EXPECT_EQ(ref.type, GetParam().type);
  EXPECT_EQ(ref.index, GetParam().index);
}

// The parser is written by hand; the schema checks the same texts with the pattern. Both must
// take exactly the same ones.
TEST_P(ParseComponentRef, AgreesWithTheSchemasPattern) {
  static const std::regex pattern(loader::component_ref_pattern, std::regex::ECMAScript);
  const std::string text = GetParam().text;
  EXPECT_EQ(std::regex_search(text, pattern), loader::parse_component_ref(text).ok());
}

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
        RefCase{"", false, "", "", 0}, RefCase{"A#", false, "", "", 0},
        RefCase{"A#_b9", true, "A", "_b9", 0}, RefCase{"A#B[1]x", false, "", "", 0},
        RefCase{"A#B[007]", true, "A", "B", 7}, RefCase{"A#B[1][2]", false, "", "", 0}));

}  // namespace

namespace {

// A reference a million bytes long is read in one pass: a backtracking regular expression
// would have exhausted the stack here.
TEST(ComponentRef, ALongReferenceIsReadWithoutExhaustingTheStack) {
  const std::string path(1'000'000, 'A');
  const auto ref = loader::parse_component_ref(path + "#Button[3]");
  ASSERT_TRUE(ref.ok());
  EXPECT_EQ(ref->path.size(), path.size());
  EXPECT_EQ(ref->index, 3u);
  EXPECT_FALSE(loader::is_component_ref(path + "#Button[3]x"));
  const auto refused = loader::parse_component_ref(path);
  ASSERT_FALSE(refused.ok());
  EXPECT_LT(refused.error().message.size(),
            300u);  // the message quotes the start, not the whole text
}

}  // namespace
