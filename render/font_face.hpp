// A font ready to shape, measure and rasterise: FreeType's reading of the font's bytes for
// outlines and metrics, HarfBuzz's for shaping. The face keeps the bytes alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/visual/font.hpp"

namespace render {

/// One glyph of a shaped run, in font units (multiply by a scale).
struct ShapedGlyph {
  int glyph = 0;
  std::uint32_t cluster = 0;  // index of the first code point it stands for
  int advance = 0;
  int x_offset = 0;
  int y_offset = 0;  // upward
};

/// A glyph's coverage, one byte a pixel, rows top to bottom.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // from the pen position to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  /// The font was read and accepted at load; a face that still cannot be opened draws nothing.
  explicit FontFace(engine::FontPtr font);
  ~FontFace();
  FontFace(FontFace&&) noexcept;
  FontFace& operator=(FontFace&&) = delete;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const engine::FontPtr& font() const { return font_; }

  /// The scale from font units to pixels for an em of `em_pixels`.
  float scale_for(float em_pixels) const;
  enum class Direction { guessed, left_to_right, right_to_left };
  /// The glyphs of a run of code points in one direction (by default the one its script
  /// writes), left to right as they are drawn, with their advances (kerning included).
  std::vector<ShapedGlyph> shape(std::u32string_view text,
                                 Direction direction = Direction::guessed) const;
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative: below the baseline
  int line_gap() const { return line_gap_; }

  /// The glyph drawn at `em_pixels`; empty when it has no outline, cannot be read, or would
  /// be more than `max_side` pixels a side.
  GlyphBitmap rasterise(int glyph, float em_pixels, int max_side) const;

 private:
  struct Libraries;
  engine::FontPtr font_;
  std::unique_ptr<Libraries> lib_;
  int units_per_em_ = 1000;
  int ascent_ = 0;
  int descent_ = 0;
  int line_gap_ = 0;
};

}  // namespace render
