// Laying texts out with DejaVu Sans: where lines break, where they sit, and that no character
// is dropped.
#include "render/text_layout.hpp"

#include <gtest/gtest.h>

#include <set>

#include "loader/readers/font_file.hpp"
#include "render/glyph_atlas.hpp"
#include "render/utf8.hpp"

namespace {

const render::FontFace& face() {
  static const render::FontFace f = [] {
    auto read = loader::read_font(loader::system_font_folder() / "DejaVuSans.ttf", "sans");
    return render::FontFace(read ? *read : engine::FontPtr{});
  }();
  return f;
}

render::TextStyle style(engine::TextAlignment alignment = {}) {
  render::TextStyle s;
  s.em_pixels = 20.0f;
  s.alignment = alignment;
  return s;
}

std::set<float> baselines(const render::TextBlock& b) {
  std::set<float> out;
  for (const auto& g : b.glyphs) out.insert(g.baseline);
  return out;
}

TEST(TextLayout, LinesBreakBetweenWordsWithinTheWidthAndAtNewlines) {
  const render::TextBlock b =
      render::lay_out_text(face(), "one two three four nine\nsix", style(), {100, 200});
  ASSERT_GE(b.line_widths.size(), 3u);
  for (float w : b.line_widths) EXPECT_LE(w, 100.0f);
  // Every glyph but the spaces dropped at the breaks is placed: 23 + 3 characters (none that
  // the font joins in a ligature), less the spaces that ended up at line breaks.
  const std::size_t spaces_at_breaks = b.line_widths.size() - 2;
  EXPECT_EQ(b.glyphs.size(), 26u - spaces_at_breaks);
  EXPECT_EQ(baselines(b).size(), b.line_widths.size());
  // Each line starts at the left edge.
  std::set<float> starts;
  for (std::size_t i = 0; i < b.glyphs.size(); ++i)
    if (i == 0 || b.glyphs[i].baseline != b.glyphs[i - 1].baseline) starts.insert(b.glyphs[i].x);
  EXPECT_EQ(starts, std::set<float>{0.0f});
}

TEST(TextLayout, AWordWiderThanTheRectBreaksInsideItAndNoWrapKeepsOneLine) {
  const render::TextBlock wrapped =
      render::lay_out_text(face(), "Unverhältnismäßigkeit", style(), {60, 200});
  EXPECT_GT(wrapped.line_widths.size(), 2u);
  EXPECT_EQ(wrapped.glyphs.size(), 21u);
  render::TextStyle one = style();
  one.wrap = false;
  const render::TextBlock line = render::lay_out_text(face(), "one two three four", one, {60, 200});
  EXPECT_EQ(line.line_widths.size(), 1u);
  EXPECT_GT(line.line_widths[0], 60.0f);
}

TEST(TextLayout, AlignmentPlacesTheBlockInTheRect) {
  using A = engine::TextAlignment;
  const engine::Vec2 rect(300, 200);
  const render::TextBlock left =
      render::lay_out_text(face(), "Quai", style({A::left, A::top}), rect);
  const render::TextBlock centre =
      render::lay_out_text(face(), "Quai", style({A::center, A::middle}), rect);
  const render::TextBlock right =
      render::lay_out_text(face(), "Quai", style({A::right, A::bottom}), rect);
  const float width = left.line_widths[0];
  EXPECT_FLOAT_EQ(centre.glyphs[0].x, (300 - width) / 2);
  EXPECT_FLOAT_EQ(right.glyphs[0].x, 300 - width);
  EXPECT_FLOAT_EQ(centre.glyphs[0].baseline - left.glyphs[0].baseline, (200 - left.height) / 2);
  EXPECT_FLOAT_EQ(right.glyphs[0].baseline - left.glyphs[0].baseline, 200 - left.height);
}

TEST(TextLayout, AccentsGreekAndCyrillicHaveGlyphsAndOthersKeepTheMissingGlyphBox) {
  const render::TextBlock b = render::lay_out_text(face(), "éàçœ ΑΩλ ЖЯд 中", style(), {1000, 100});
  ASSERT_EQ(b.glyphs.size(), 14u);
  for (std::size_t i = 0; i < 13; ++i) EXPECT_NE(b.glyphs[i].glyph, 0) << "character " << i;
  EXPECT_EQ(b.glyphs[13].glyph, 0) << "a character the font lacks is its missing-glyph box";
}

// Shaped text: the font's kerning and ligatures, and the joined forms of Arabic letters.
TEST(TextLayout, ShapingKernsJoinsAndMakesLigatures) {
  const float av = render::lay_out_text(face(), "AV", style(), {1000, 100}).line_widths[0];
  const float a = render::lay_out_text(face(), "A", style(), {1000, 100}).line_widths[0];
  const float v = render::lay_out_text(face(), "V", style(), {1000, 100}).line_widths[0];
  EXPECT_LT(av, a + v) << "A and V are kerned";
  EXPECT_EQ(render::lay_out_text(face(), "fi", style(), {1000, 100}).glyphs.size(), 1u)
      << "f and i make one ligature";
  const render::TextBlock alone = render::lay_out_text(face(), "\u0628", style(), {1000, 100});
  const render::TextBlock joined =
      render::lay_out_text(face(), "\u0628\u0628\u0628", style(), {1000, 100});
  ASSERT_EQ(joined.glyphs.size(), 3u);
  // Final, medial and initial forms, left to right as drawn; none is the isolated letter.
  const std::set<int> forms{joined.glyphs[0].glyph, joined.glyphs[1].glyph, joined.glyphs[2].glyph};
  EXPECT_EQ(forms.size(), 3u);
  EXPECT_FALSE(forms.contains(alone.glyphs[0].glyph));
  EXPECT_LT(joined.glyphs[0].x, joined.glyphs[2].x);
}

TEST(GlyphAtlas, GlyphsAreDrawnInsideTheirPageAndOnesLargerThanAPageAreNot) {
  const render::TextBlock b = render::lay_out_text(face(), "Ag", style(), {1000, 100});
  render::GlyphAtlas atlas(face(), 20.0f);
  for (const render::LaidGlyph& g : b.glyphs) {
    const render::AtlasGlyph& a = atlas.glyph(g.glyph);
    ASSERT_EQ(a.page, 0);
    EXPECT_GT(a.width, 5);
    EXPECT_GT(a.height, 5);
    EXPECT_LE(a.x + a.width, render::GlyphAtlas::page_size);
  }
  std::size_t inked = 0;
  for (std::uint8_t c : atlas.pages()[0].coverage) inked += c > 0;
  EXPECT_GT(inked, 50u);
  render::GlyphAtlas huge(face(), 5000.0f);
  EXPECT_EQ(huge.glyph(b.glyphs[0].glyph).page, -1);
  EXPECT_TRUE(huge.pages().empty());
}

TEST(Utf8, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
  EXPECT_EQ(render::decode_utf8("a\xC3\xA9z"), std::u32string(U"a\u00E9z"));
  EXPECT_EQ(render::decode_utf8("a\xFFz"), std::u32string(U"a\uFFFDz"));
  EXPECT_EQ(render::decode_utf8("\xC0\xAF"), std::u32string(U"\uFFFD")) << "an overlong form";
  EXPECT_EQ(render::decode_utf8("\xE2\x82"), std::u32string(U"\uFFFD")) << "a cut sequence";
}

}  // namespace
