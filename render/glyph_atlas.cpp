/*
 * Looks glyphs up by index and packs each new one into the last page, row by row. A glyph that
 * does not fit starts a new row, and then a new page if the rows are used up; earlier pages are
 * not revisited.
 */
#include "render/glyph_atlas.hpp"

#include <algorithm>

namespace render {

namespace {

// Room between glyphs, so that filtering never picks up a neighbour.
constexpr int padding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, float em_pixels)
    : face_(face), scale_(face.scale_for(em_pixels)) {}

const AtlasGlyph& GlyphAtlas::glyph(int glyph) {
  auto found = glyphs_.find(glyph);
  if (found != glyphs_.end()) return found->second;
  // References into an unordered_map survive rehashing, so glyphs handed out earlier stay valid as
  // more are added.
  return glyphs_.emplace(glyph, rasterise(glyph)).first->second;
}

AtlasGlyph GlyphAtlas::rasterise(int glyph) {
  AtlasGlyph out;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  stbtt_GetGlyphBitmapBox(&face_.info(), glyph, scale_, scale_, &x0, &y0, &x1, &y1);
  const int w = x1 - x0;
  const int h = y1 - y0;
  out.left = x0;
  // stb_truetype counts y downwards from the baseline, so a box starting at y0 = -12 has its top
  // 12 pixels above it.
  out.top = -y0;
  // The empty result is cached too, so a space is measured only once.
  if (w <= 0 || h <= 0 || w + padding > page_size || h + padding > page_size) return out;
  if (pages_.empty() || cursor_x_ + w + padding > page_size) {
    cursor_x_ = 0;
    cursor_y_ += row_height_;
    row_height_ = 0;
  }
  if (pages_.empty() || cursor_y_ + h + padding > page_size) {
    pages_.emplace_back();
    cursor_x_ = 0;
    cursor_y_ = 0;
    row_height_ = 0;
  }
  Page& page = pages_.back();
  out.page = static_cast<int>(pages_.size()) - 1;
  out.x = cursor_x_ + padding;
  out.y = cursor_y_ + padding;
  out.width = w;
  out.height = h;
  stbtt_MakeGlyphBitmap(&face_.info(),
                        page.coverage.data() + static_cast<std::size_t>(out.y) * page_size +
                            static_cast<std::size_t>(out.x),
                        w, h, page_size, scale_, scale_, glyph);
  ++page.revision;
  cursor_x_ += w + padding;
  row_height_ = std::max(row_height_, h + padding);
  return out;
}

}  // namespace render
