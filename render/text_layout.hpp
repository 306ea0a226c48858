// Lays a text out in a rect: lines broken at explicit newlines and, when wrapping, between
// words at the rect's width (inside a word only when the word alone is wider), each line
// placed by the alignment. A line that mixes right-to-left and left-to-right text is drawn in
// visual order (render/text_layout_bidi.hpp). Positions are in pixels from the rect's top-left
// corner, y downward.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/visual/draw_settings.hpp"
#include "render/font_face.hpp"

namespace render {

struct LaidGlyph {
  int glyph = 0;
  float x = 0.0f;         // pen position on the line, from the rect's left edge
  float baseline = 0.0f;  // from the rect's top edge, downward
};

struct TextBlock {
  std::vector<LaidGlyph> glyphs;
  std::vector<float> line_widths;
  float height = 0.0f;  // from the first line's ascent to the last line's descent
};

struct TextStyle {
  float em_pixels = 36.0f;
  float line_spacing = 1.0f;
  bool wrap = true;
  engine::TextAlignment alignment;
};

TextBlock lay_out_text(const FontFace& face, std::string_view utf8, const TextStyle& style,
                       engine::Vec2 rect_size);

}  // namespace render
