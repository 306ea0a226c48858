// The words authors write for image modes, text alignments and colours.
#include "engine/visual/draw_settings.hpp"

#include <gtest/gtest.h>

#include "engine/visual/color.hpp"

namespace {

using A = engine::TextAlignment;

// A word left out means the middle of its axis: "top" is top centre and "right" is middle right.
// "center" fits either axis, so alone it sets both. Extra spaces are ignored.
TEST(TextAlignment, ReadsOneOrTwoWordsInEitherOrder) {
  struct Case {
    const char* text;
    A::Vertical vertical;
    A::Horizontal horizontal;
  };
  const Case cases[] = {
      {"top left", A::top, A::left},           {"left top", A::top, A::left},
      {"center", A::middle, A::center},        {"top", A::top, A::center},
      {"right", A::middle, A::right},          {"bottom center", A::bottom, A::center},
      {"center bottom", A::bottom, A::center}, {"  middle   right ", A::middle, A::right},
  };
  for (const Case& c : cases) {
    A a;
    ASSERT_TRUE(A::parse(c.text, a)) << c.text;
    EXPECT_EQ(a.vertical, c.vertical) << c.text;
    EXPECT_EQ(a.horizontal, c.horizontal) << c.text;
  }
  A a;
  EXPECT_TRUE(A::parse(a.describe(), a)) << "what it writes, it reads";
}

TEST(TextAlignment, RefusesUnknownWordsAndTwoOfOneAxis) {
  // "top left center" shows that "center" cannot be added once both axes are named.
  for (const char* text : {"", "diagonal", "top bottom", "left right", "top left center"}) {
    A a;
    EXPECT_FALSE(A::parse(text, a)) << text;
  }
}

// Six digits mean an opaque colour; with eight, the last two are the alpha. Writing gives all
// eight in capitals.
TEST(Color, ReadsHexAndWritesItBack) {
  engine::Color c;
  ASSERT_TRUE(engine::parse_hex_color("#1F6F8B", c));
  EXPECT_FLOAT_EQ(c.a, 1.0f);
  EXPECT_EQ(c.describe(), "#1F6F8BFF");
  ASSERT_TRUE(engine::parse_hex_color("#ff000080", c));
  EXPECT_EQ(c.describe(), "#FF000080");
  // In turn: no leading #, five digits, seven digits, and letters that aren't hex digits.
  for (const char* bad : {"1F6F8B", "#1F6F8", "#1F6F8BF", "#GG0000"})
    EXPECT_FALSE(engine::parse_hex_color(bad, c)) << bad;
}

}  // namespace
