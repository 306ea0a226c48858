#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loader/readers/picture_codecs.hpp"

namespace loader::codecs {

namespace {

// The decoder's state, reached from libpng's callbacks. The file is fed in small pieces and
// feeding stops once the last row is in, so data past the declared pixels is never inflated
// (libpng's own pull reader inflates the rest of the stream to check it).
struct PngRead {
  std::uint32_t max_side;
  char* why;
  Picture* out;
  unsigned char* pixels;
  std::size_t row_bytes;
  std::uint32_t rows_left;  // rows still to come, over every pass
  bool interlaced;
  bool bad_size;
};

void on_error(png_structp png, png_const_charp message) {
  auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(r->why, reason_size, "the picture is damaged (%.150s)", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool usable(png_uint_32 side, std::uint32_t max_side) {
  return side >= 1 && side <= max_side;
}

// Where Adam7's passes put their pixels: pass p holds columns x0 + k*dx of rows y0 + k*dy.
constexpr std::uint32_t x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::uint32_t y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};

// The rows of pass `pass` in a picture of this size (0 when the pass is empty).
std::uint32_t pass_rows(int pass, std::uint32_t width, std::uint32_t height) {
  if (width <= x0[pass] || height <= y0[pass]) return 0;
  return (height - y0[pass] + dy[pass] - 1) / dy[pass];
}

void on_info(png_structp png, png_infop info) {
  auto* r = static_cast<PngRead*>(png_get_progressive_ptr(png));
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  r->out->width = width;
  r->out->height = height;
  if (!usable(width, r->max_side) || !usable(height, r->max_side)) {
    r->bad_size = true;
    png_error(png, "size");
  }
  // Every kind of PNG to 8-bit RGBA, as the pixels were stored (no gamma applied).
  const int colour = png_get_color_type(png, info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  // Interlaced rows come a pass at a time, as the pass holds them, and are spread out here.
  r->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  png_read_update_info(png, info);
  r->row_bytes = std::size_t{width} * 4u;
  if (png_get_rowbytes(png, info) != r->row_bytes) png_error(png, "unexpected row layout");
  if (!r->interlaced) {
    r->rows_left = height;
  } else {
    r->rows_left = 0;
    for (int pass = 0; pass < 7; ++pass) r->rows_left += pass_rows(pass, width, height);
  }
  r->pixels = static_cast<unsigned char*>(std::calloc(std::size_t{height}, r->row_bytes));
  if (!r->pixels) png_error(png, "not enough memory");
}

void on_row(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto* r = static_cast<PngRead*>(png_get_progressive_ptr(png));
  if (!row || r->rows_left == 0) return;
  const std::uint32_t width = r->out->width;
  if (!r->interlaced) {
    if (number >= r->out->height) return;
    std::memcpy(r->pixels + std::size_t{number} * r->row_bytes, row, r->row_bytes);
  } else {
    if (pass < 0 || pass > 6 || width <= x0[pass]) return;
    const std::uint32_t y = y0[pass] + number * dy[pass];
    if (y >= r->out->height) return;
    unsigned char* to = r->pixels + std::size_t{y} * r->row_bytes;
    for (std::uint32_t k = 0, x = x0[pass]; x < width; ++k, x += dx[pass])
      std::memcpy(to + std::size_t{x} * 4u, row + std::size_t{k} * 4u, 4);
  }
  --r->rows_left;
}

}  // namespace

Status decode_png(const unsigned char* data, std::size_t size, std::uint32_t max_side, Picture* out,
                  char (&why)[reason_size]) {
  PngRead r{max_side, why, out, nullptr, 0, 1, false, false};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(why, reason_size, "there is not enough memory to read the picture");
    return Status::failed;
  }
  if (setjmp(png_jmpbuf(png))) {
    std::free(r.pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    return r.bad_size ? Status::bad_size : Status::failed;
  }
  // The size is checked in on_info; these keep libpng's own allocations for ancillary chunks
  // (text and colour profiles, both inflated) small.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, 4u * 1024u * 1024u);
  png_set_chunk_cache_max(png, 200);
  png_set_progressive_read_fn(png, &r, on_info, on_row, nullptr);
  constexpr std::size_t piece = 4096;
  for (std::size_t at = 0; at < size && r.rows_left > 0; at += piece)
    png_process_data(png, info, const_cast<png_bytep>(data + at), std::min(piece, size - at));
  if (r.rows_left > 0) png_error(png, "the file ends before its last row");
  out->rgba = r.pixels;
  png_destroy_read_struct(&png, &info, nullptr);
  return Status::ok;
}

}  // namespace loader::codecs
