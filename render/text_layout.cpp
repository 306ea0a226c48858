#include "render/text_layout.hpp"

#include <algorithm>

#include "render/text_layout_bidi.hpp"
#include "render/utf8.hpp"

namespace render {

namespace {

struct Shaped {
  int glyph;
  char32_t codepoint;
  float advance;  // the glyph's own advance, kerning included
  float dx;       // the glyph's offset from its pen position, y upward
  float dy;
  std::uint8_t level;  // its embedding level: odd runs right to left
};

bool is_space(char32_t c) {
  return c == U' ' || c == U'\t';
}

class LineBreaker {
 public:
  LineBreaker(const FontFace& face, float scale, float limit,
              const std::vector<std::uint8_t>& levels)
      : face_(face), scale_(scale), limit_(limit), levels_(levels), lines_(1), widths_(1, 0.0f) {}

  void new_line() {
    lines_.emplace_back();
    widths_.push_back(0.0f);
  }

  // Adds a word (with the spaces before it), breaking the line before it when it does not fit
  // and inside it when it alone is wider than a line.
  void add_word(const std::u32string& text, std::size_t from, std::size_t to) {
    // The spaces apart from the letters, so that a right-to-left word keeps them before it.
    std::size_t letters = from;
    while (letters < to && is_space(text[letters])) ++letters;
    std::vector<Shaped> word = shape(text, from, letters);
    for (const Shaped& s : shape(text, letters, to)) word.push_back(s);
    float width = 0.0f;
    for (const Shaped& s : word) width += s.advance;
    std::size_t k = 0;
    if (limit_ > 0.0f && !lines_.back().empty() && widths_.back() + width > limit_) {
      new_line();
      while (k < word.size() && is_space(word[k].codepoint)) ++k;  // the spaces go with the break
    }
    for (; k < word.size(); ++k) {
      const Shaped& s = word[k];
      if (limit_ > 0.0f && !lines_.back().empty() && !is_space(s.codepoint) &&
          widths_.back() + s.advance > limit_)
        new_line();
      lines_.back().push_back(s);
      widths_.back() += s.advance;
    }
  }

  std::vector<std::vector<Shaped>>& lines() { return lines_; }
  std::vector<float>& widths() { return widths_; }

 private:
  // A word is shaped as a whole, each stretch of one level in its direction: its kerning,
  // ligatures and joined letters. The glyphs are kept in the text's order, to be put in the
  // order they are drawn once the lines are known.
  std::vector<Shaped> shape(const std::u32string& text, std::size_t from, std::size_t to) const {
    std::vector<Shaped> out;
    while (from < to) {
      std::size_t end = from;
      while (end < to && levels_[end] == levels_[from]) ++end;
      shape_run(text, from, end, out);
      from = end;
    }
    return out;
  }

  void shape_run(const std::u32string& text, std::size_t from, std::size_t to,
                 std::vector<Shaped>& out) const {
    std::u32string run = text.substr(from, to - from);
    for (char32_t& c : run)
      if (c == U'\t') c = U' ';
    const std::uint8_t level = levels_[from];
    const bool rtl = level % 2 != 0;
    const std::size_t first = out.size();
    for (const ShapedGlyph& g : face_.shape(
             run, rtl ? FontFace::Direction::right_to_left : FontFace::Direction::left_to_right)) {
      const char32_t c = g.cluster < run.size() ? run[g.cluster] : U' ';
      out.push_back(Shaped{g.glyph, c, static_cast<float>(g.advance) * scale_,
                           static_cast<float>(g.x_offset) * scale_,
                           static_cast<float>(g.y_offset) * scale_, level});
    }
    if (rtl) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  }

  const FontFace& face_;
  float scale_;
  float limit_;
  const std::vector<std::uint8_t>& levels_;
  std::vector<std::vector<Shaped>> lines_;
  std::vector<float> widths_;
};

}  // namespace

TextBlock lay_out_text(const FontFace& face, std::string_view utf8, const TextStyle& style,
                       engine::Vec2 rect_size) {
  const float scale = face.scale_for(style.em_pixels);
  const std::u32string text = decode_utf8(utf8);
  const std::vector<std::uint8_t> levels = bidi::resolve_levels(text);
  LineBreaker breaker(face, scale, style.wrap && rect_size.x > 0.0f ? rect_size.x : -1.0f, levels);
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U'\n') {
      breaker.new_line();
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_space(text[end])) ++end;
    while (end < text.size() && !is_space(text[end]) && text[end] != U'\n') ++end;
    breaker.add_word(text, i, end);
    i = end;
  }
  auto& lines = breaker.lines();
  auto& widths = breaker.widths();
  // Trailing spaces take no room at the end of a line. Then each line is put in the order it
  // is drawn: right-to-left stretches reversed, and numbers or left-to-right words inside them
  // reversed back.
  for (std::size_t l = 0; l < lines.size(); ++l) {
    while (!lines[l].empty() && is_space(lines[l].back().codepoint)) {
      widths[l] -= lines[l].back().advance;
      lines[l].pop_back();
    }
    std::vector<std::uint8_t> line_levels;
    line_levels.reserve(lines[l].size());
    for (const Shaped& s : lines[l]) line_levels.push_back(s.level);
    std::vector<Shaped> drawn;
    drawn.reserve(lines[l].size());
    for (std::size_t k : bidi::visual_order(line_levels)) drawn.push_back(lines[l][k]);
    lines[l] = std::move(drawn);
  }

  TextBlock block;
  const float ascent = static_cast<float>(face.ascent()) * scale;
  const float descent = static_cast<float>(face.descent()) * scale;
  const float gap = static_cast<float>(face.line_gap()) * scale;
  const float step = (ascent - descent + gap) * style.line_spacing;
  block.height = ascent - descent + step * static_cast<float>(lines.size() - 1);
  float top = 0.0f;
  if (style.alignment.vertical == engine::TextAlignment::middle)
    top = (rect_size.y - block.height) * 0.5f;
  else if (style.alignment.vertical == engine::TextAlignment::bottom)
    top = rect_size.y - block.height;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float x = 0.0f;
    if (style.alignment.horizontal == engine::TextAlignment::center)
      x = (rect_size.x - widths[l]) * 0.5f;
    else if (style.alignment.horizontal == engine::TextAlignment::right)
      x = rect_size.x - widths[l];
    const float baseline = top + ascent + step * static_cast<float>(l);
    for (const Shaped& s : lines[l]) {
      block.glyphs.push_back(LaidGlyph{s.glyph, x + s.dx, baseline - s.dy});
      x += s.advance;
    }
  }
  block.line_widths = std::move(widths);
  return block;
}

}  // namespace render
