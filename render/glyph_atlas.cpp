/*
 * Packs glyph bitmaps into fixed-size pages, row by row, and remembers where each went. glyph()
 * looks in the map first and calls rasterise() only on a miss; the shared cursor always refers to
 * the last page, and earlier pages are not written again.
 */
#include "render/glyph_atlas.hpp"

#include <algorithm>

namespace render {

namespace {

// Room between glyphs, so that filtering never picks up a neighbour.
constexpr int padding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, float em_pixels)
    : face_(face), em_pixels_(em_pixels) {}

const AtlasGlyph& GlyphAtlas::glyph(int glyph) {
  auto found = glyphs_.find(glyph);
  if (found != glyphs_.end()) return found->second;
  // Blank results are stored too, so a space is rasterised once. References returned stay valid as
  // the map grows.
  return glyphs_.emplace(glyph, rasterise(glyph)).first->second;
}

AtlasGlyph GlyphAtlas::rasterise(int glyph) {
  AtlasGlyph out;
  const GlyphBitmap bitmap = face_.rasterise(glyph, em_pixels_, page_size - padding);
  const int w = bitmap.width;
  const int h = bitmap.height;
  out.left = bitmap.left;
  out.top = bitmap.top;
  if (w <= 0 || h <= 0) return out;
  // A glyph 10 wide at cursor 0 takes x 1 to 10 and moves the cursor to 11; the next starts at 12,
  // leaving column 11 empty.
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
  for (int y = 0; y < h; ++y)
    std::copy_n(bitmap.coverage.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                page.coverage.begin() + static_cast<std::ptrdiff_t>(out.y + y) * page_size + out.x);
  ++page.revision;
  cursor_x_ += w + padding;
  row_height_ = std::max(row_height_, h + padding);
  return out;
}

}  // namespace render
