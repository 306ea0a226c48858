/*
 * Opens one font's bytes with both FreeType and HarfBuzz, then shapes and rasterises from them.
 * The constructor sets up the handles and metrics; shape() needs only the HarfBuzz font and
 * rasterise() only the FreeType face, so when the constructor stops early both return empty
 * results. rasterise() is const yet changes the face's size and glyph slot, so calls on one object
 * must not overlap.
 */
#include "render/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace render {

struct FontFace::Libraries {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  FT_F26Dot6 size = 0;  // the char size the face is set to, 26.6

  // The face goes before the library, because FT_Done_FreeType also destroys the faces it still
  // owns.
  ~Libraries() {
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontFace::FontFace(engine::FontPtr font) : font_(std::move(font)), lib_(new Libraries) {
  if (!font_ || font_->ttf.empty()) return;
  const auto* data = reinterpret_cast<const FT_Byte*>(font_->ttf.data());
  const auto length = static_cast<FT_Long>(font_->ttf.size());
  if (FT_Init_FreeType(&lib_->library) != 0) return;
  // Neither library copies the bytes, so font_ must outlive lib_; it is declared first and
  // therefore destroyed last.
  if (FT_New_Memory_Face(lib_->library, data, length, 0, &lib_->face) != 0) {
    lib_->face = nullptr;
    return;
  }
  FT_Face f = lib_->face;
  if (f->units_per_EM > 0) units_per_em_ = f->units_per_EM;
  ascent_ = f->ascender;
  descent_ = f->descender;
  // Ascender 800, descender -200 and height 1200 leave a gap of 200; a height below 1000 would
  // give 0, not a negative gap.
  line_gap_ = std::max(0, f->height - (f->ascender - f->descender));
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(data), static_cast<unsigned>(length),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  // Each HarfBuzz object holds its own reference to the one it is made from, so the local
  // references can be dropped at once.
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  lib_->shaper = hb_font_create(face);
  hb_face_destroy(face);
  // With the scale equal to the em, shaped positions come out in font units, like the metrics
  // above, and scale_for() fits both.
  hb_font_set_scale(lib_->shaper, units_per_em_, units_per_em_);
}

// Defined here because deleting lib_ needs the complete Libraries type.
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;

float FontFace::scale_for(float em_pixels) const {
  return em_pixels / static_cast<float>(units_per_em_);
}

std::vector<ShapedGlyph> FontFace::shape(std::u32string_view text, Direction direction) const {
  std::vector<ShapedGlyph> out;
  if (!lib_->shaper || text.empty()) return out;
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                      static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  if (direction != Direction::guessed)
    hb_buffer_set_direction(
        buffer, direction == Direction::right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in only the properties still unset, so a direction chosen above survives.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(lib_->shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
  out.reserve(count);
  // After shaping, `codepoint` holds a glyph index, the number rasterise() takes.
  for (unsigned i = 0; i < count; ++i)
    out.push_back(ShapedGlyph{static_cast<int>(info[i].codepoint), info[i].cluster,
                              pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
  hb_buffer_destroy(buffer);
  return out;
}

GlyphBitmap FontFace::rasterise(int glyph, float em_pixels, int max_side) const {
  GlyphBitmap out;
  FT_Face f = lib_->face;
  // The negated comparison also turns away NaN.
  if (!f || glyph < 0 || glyph >= f->num_glyphs || !(em_pixels > 0.0f) ||
      em_pixels > static_cast<float>(max_side))
    return out;
  // At 72 dpi a point is a pixel, so 12.5 pixels become 800 in 26.6 units.
  const auto size = static_cast<FT_F26Dot6>(std::lround(em_pixels * 64.0f));
  if (size != lib_->size) {
    if (FT_Set_Char_Size(f, 0, size, 72, 72) != 0) return out;
    lib_->size = size;
  }
  if (FT_Load_Glyph(f, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return out;
  // The box first, so that a glyph with far points is never given a huge bitmap.
  FT_BBox box;
  FT_Outline_Get_CBox(&f->glyph->outline, &box);
  const long limit = static_cast<long>(max_side) * 64;
  if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || box.xMin < -4 * limit ||
      box.xMax > 4 * limit || box.yMin < -4 * limit || box.yMax > 4 * limit)
    return out;
  if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& b = f->glyph->bitmap;
  // Checked again after the box: an outline exactly max_side wide that straddles pixel edges
  // covers one pixel more. A space ends here with no pixels.
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0 ||
      b.width > static_cast<unsigned>(max_side) || b.rows > static_cast<unsigned>(max_side))
    return out;
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  out.left = f->glyph->bitmap_left;
  out.top = f->glyph->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows may be padded, so they are copied singly. With a negative pitch the top row is last in
    // memory: of three rows, y = 0 reads row 2.
    const unsigned char* row =
        b.pitch >= 0 ? b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch
                     : b.buffer + static_cast<std::ptrdiff_t>(out.height - 1 - y) * -b.pitch;
    std::copy_n(row, out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

}  // namespace render
