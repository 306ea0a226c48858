// A font ready to measure and rasterise: stb_truetype's reading of the font's bytes, which the
// face keeps alive.
#pragma once

#include <stb_truetype.h>

#include "engine/visual/font.hpp"

namespace render {

class FontFace {
 public:
  /// The font was checked when it was loaded.
  explicit FontFace(engine::FontPtr font);

  const engine::FontPtr& font() const { return font_; }
  const stbtt_fontinfo& info() const { return info_; }

  /// The scale from font units to pixels for an em of `em_pixels`.
  float scale_for(float em_pixels) const;
  /// The glyph of a code point; 0, the font's missing-glyph box, when the font lacks it.
  int glyph(char32_t codepoint) const;
  /// Font units, to be multiplied by a scale.
  int advance(int glyph) const;
  int kerning(int left, int right) const;
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative: below the baseline
  int line_gap() const { return line_gap_; }

 private:
  engine::FontPtr font_;
  stbtt_fontinfo info_{};
  int ascent_ = 0;
  int descent_ = 0;
  int line_gap_ = 0;
};

}  // namespace render
