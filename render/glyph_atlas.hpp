// Glyphs of one font at one pixel size, rasterised when first drawn into pages of coverage
// (one byte a pixel). A renderer uploads a page again when its revision moves on.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/font_face.hpp"

namespace render {

struct AtlasGlyph {
  int page = -1;  // -1: nothing to draw (a space, or a glyph too large for a page)
  int x = 0;      // top-left corner in the page, pixels
  int y = 0;
  int width = 0;
  int height = 0;
  int left = 0;  // from the pen position to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
};

class GlyphAtlas {
 public:
  static constexpr int page_size = 1024;

  struct Page {
    std::vector<std::uint8_t> coverage = std::vector<std::uint8_t>(page_size * page_size, 0);
    std::uint64_t revision = 0;
  };

  GlyphAtlas(const FontFace& face, float em_pixels);

  /// The glyph's place in the atlas, rasterised now if it is not there yet.
  const AtlasGlyph& glyph(int glyph);
  const std::vector<Page>& pages() const { return pages_; }

 private:
  AtlasGlyph rasterise(int glyph);

  const FontFace& face_;
  float em_pixels_;
  std::unordered_map<int, AtlasGlyph> glyphs_;
  std::vector<Page> pages_;
  // Shelf packing: glyphs fill a row left to right; a new row starts under the tallest.
  int cursor_x_ = 0;
  int cursor_y_ = 0;
  int row_height_ = 0;
};

}  // namespace render
