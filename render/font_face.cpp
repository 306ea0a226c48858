/*
 * Wraps stb_truetype: the constructor parses the font once, and the other methods query that
 * parsed state without changing it.
 */
#include "render/font_face.hpp"

namespace render {

FontFace::FontFace(engine::FontPtr font) : font_(std::move(font)) {
  const unsigned char* data = font_->ttf.data();
  // stb_truetype keeps this pointer instead of copying the bytes, so font_ must live as long as
  // info_. Index 0 picks the first font of a collection.
  stbtt_InitFont(&info_, data, stbtt_GetFontOffsetForIndex(data, 0));
  stbtt_GetFontVMetrics(&info_, &ascent_, &descent_, &line_gap_);
}

float FontFace::scale_for(float em_pixels) const {
  return stbtt_ScaleForMappingEmToPixels(&info_, em_pixels);
}

int FontFace::glyph(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint));
}

int FontFace::advance(int glyph) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
  return advance;
}

int FontFace::kerning(int left, int right) const {
  return stbtt_GetGlyphKernAdvance(&info_, left, right);
}

}  // namespace render
