// Laying texts out with DejaVu Sans: where lines break, where they sit, and that no character
// is dropped.
#include "render/text_layout.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "loader/readers/font_file.hpp"
#include "render/glyph_atlas.hpp"
#include "render/text_layout_bidi.hpp"
#include "render/utf8.hpp"

namespace {

const render::FontFace& face() {
  static const render::FontFace f = [] {
    auto read = loader::read_font(loader::system_font_folder() / "DejaVuSans.ttf", "sans");
    return render::FontFace(read ? *read : engine::FontPtr{});
  }();
  return f;
}

// Wrapping is left at its default, which is on; the test that needs a single line turns it off
// itself.
render::TextStyle style(engine::TextAlignment alignment = {}) {
  render::TextStyle s;
  s.em_pixels = 20.0f;
  s.alignment = alignment;
  return s;
}

// Glyphs of one line share exactly the same baseline, so the size of the set is the number of
// lines that hold glyphs.
std::set<float> baselines(const render::TextBlock& b) {
  std::set<float> out;
  for (const auto& g : b.glyphs) out.insert(g.baseline);
  return out;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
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
  // The word has 21 characters but more bytes, as its accented letters and ß take two each. A
  // count of 21 shows that characters are laid out, and that no hyphen is added at a break.
  EXPECT_EQ(wrapped.glyphs.size(), 21u);
  render::TextStyle one = style();
  one.wrap = false;
  const render::TextBlock line = render::lay_out_text(face(), "one two three four", one, {60, 200});
  EXPECT_EQ(line.line_widths.size(), 1u);
  // The reported width is that of the whole line, not cut to the rect's 60.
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
  // The same text in the same style has one width and height, so the left and top layout serves as
  // the measure for the other two.
  const float width = left.line_widths[0];
  EXPECT_FLOAT_EQ(centre.glyphs[0].x, (300 - width) / 2);
  EXPECT_FLOAT_EQ(right.glyphs[0].x, 300 - width);
  // Taking the difference of two baselines cancels the font's ascent and leaves just the block's
  // shift. Baselines grow downwards here, so the lower block has the larger value.
  EXPECT_FLOAT_EQ(centre.glyphs[0].baseline - left.glyphs[0].baseline, (200 - left.height) / 2);
  EXPECT_FLOAT_EQ(right.glyphs[0].baseline - left.glyphs[0].baseline, 200 - left.height);
}

TEST(TextLayout, AccentsGreekAndCyrillicHaveGlyphsAndOthersKeepTheMissingGlyphBox) {
  const render::TextBlock b = render::lay_out_text(face(), "éàçœ ΑΩλ ЖЯд 中", style(), {1000, 100});
  // Eleven characters and three spaces. The rect is wide enough that no space is lost at a break,
  // and the check is fatal because index 13 is read below.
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

// Embedding levels by the bidirectional rules, one digit a character (the cases of the rules
// that matter to a line of text: the paragraph's direction, numbers and their separators, marks,
// neutrals between and at the edges, trailing spaces).
TEST(Bidi, LevelsOfMixedTextFollowTheImplicitRules) {
  struct Case {
    std::u32string text;
    std::string levels;
  };
  const Case cases[] = {
      {U"abc def", "0000000"},    {U"ab אב cd", "00011000"},
      {U"אב cd ג", "1112211"},    {U"א 12 ב", "112211"},  // digits inside right to left
      {U"א 3.5 ב", "1122211"},                            // a separator joins the number
      {U"א 10% x", "1122212"},                            // a terminator goes with its digits
      {U"ب 12", "1122"},                                  // after Arabic, Arabic numbers
      {U"a אָ b", "001100"},                               // a mark takes its letter's level
      {U"אב! ", "1111"},                                  // at the end, the paragraph's level
      {U"ab אב! ", "0001100"},                            // trailing white space: L1
      {U"\u05D0\tab", "1122"},                            // a tab is at the paragraph's level
      {U"abc\nאב c", "00001112"},                         // each line its own paragraph
      {U"123 !", "00000"},                                // no strong letter: left to right
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> levels = render::bidi::resolve_levels(c.text);
    std::string got;
    for (std::uint8_t l : levels) got += static_cast<char>('0' + l);
    EXPECT_EQ(got, c.levels) << utf8(c.text);
  }
  EXPECT_EQ(render::bidi::visual_order(std::vector<std::uint8_t>{0, 0, 1, 1, 2, 2, 1, 0}),
            (std::vector<std::size_t>{0, 1, 6, 4, 5, 3, 2, 7}));
}

// The glyphs of a line, left to right as drawn, as the characters they stand for.
std::u32string drawn(const render::TextBlock& b, const std::u32string& alphabet) {
  std::u32string out;
  for (const render::LaidGlyph& g : b.glyphs) {
    char32_t found = U'?';
    for (char32_t c : alphabet)
      if (face().shape(std::u32string(1, c)).at(0).glyph == g.glyph) found = c;
    out += found;
  }
  return out;
}

// A line that mixes Hebrew and Latin is drawn in visual order: the Hebrew word right to left
// inside a left-to-right line, and a Latin word and a number left to right inside a Hebrew one,
// whose first word is then at the right. Every glyph stands left of the next.
TEST(TextLayout, MixedRightToLeftAndLeftToRightTextIsDrawnInVisualOrder) {
  const std::u32string alphabet = U"abcdehlnorw0123 שלוםא";
  const auto line = [&](const std::u32string& text) {
    return render::lay_out_text(face(), utf8(text), style(), {1000, 100});
  };
  const render::TextBlock latin = line(U"hello שלום world");
  EXPECT_EQ(drawn(latin, alphabet), U"hello םולש world");
  const render::TextBlock hebrew = line(U"שלום world 123");
  EXPECT_EQ(drawn(hebrew, alphabet), U"world 123 םולש") << "the number goes with the word before";
  const render::TextBlock number = line(U"שלום 123");
  EXPECT_EQ(drawn(number, alphabet), U"123 םולש");
  for (const render::TextBlock* b : {&latin, &hebrew, &number})
    for (std::size_t i = 1; i < b->glyphs.size(); ++i)
      EXPECT_LT(b->glyphs[i - 1].x, b->glyphs[i].x) << i;
  // Wrapped, each line is ordered by itself; the Hebrew paragraph's first word is on the first
  // line.
  const render::TextBlock wrapped =
      render::lay_out_text(face(), utf8(U"שלום world 123"), style(), {110, 200});
  ASSERT_EQ(wrapped.line_widths.size(), 2u);
  EXPECT_EQ(drawn(wrapped, alphabet), U"world םולש123");
}

// Arabic joins within its word and stands right of the Latin text in an Arabic line, the
// Latin left of it in a Latin line.
TEST(TextLayout, ArabicKeepsItsJoinedFormsInsideLatinText) {
  const std::string arabic = "ببب";
  const render::TextBlock joined = render::lay_out_text(face(), arabic, style(), {1000, 100});
  const render::TextBlock in_latin =
      render::lay_out_text(face(), "ab " + arabic, style(), {1000, 100});
  const render::TextBlock around_latin =
      render::lay_out_text(face(), arabic + " ab", style(), {1000, 100});
  ASSERT_EQ(in_latin.glyphs.size(), 6u);
  ASSERT_EQ(around_latin.glyphs.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(in_latin.glyphs[3 + i].glyph, joined.glyphs[i].glyph) << "Arabic drawn last";
    EXPECT_EQ(around_latin.glyphs[3 + i].glyph, joined.glyphs[i].glyph)
        << "the Arabic line's first word at its right";
  }
  const render::TextBlock a = render::lay_out_text(face(), "a", style(), {1000, 100});
  EXPECT_EQ(around_latin.glyphs[0].glyph, a.glyphs[0].glyph);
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
  // One bad byte costs one replacement character, and reading goes on with the z after it.
  EXPECT_EQ(render::decode_utf8("a\xFFz"), std::u32string(U"a\uFFFDz"));
  EXPECT_EQ(render::decode_utf8("\xC0\xAF"), std::u32string(U"\uFFFD")) << "an overlong form";
  EXPECT_EQ(render::decode_utf8("\xE2\x82"), std::u32string(U"\uFFFD")) << "a cut sequence";
}

}  // namespace
