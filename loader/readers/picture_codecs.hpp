// The PNG and JPEG decoders behind decode_picture: libpng and libjpeg-turbo. Plain C-style
// calls: both libraries report errors by longjmp, so no object with a destructor may live
// across them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace loader::codecs {

/// What a decoder made of a file. `rgba` (malloc'd, 4 bytes a pixel) is set only when `ok`.
enum class Status { ok, bad_size, failed };
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned char* rgba = nullptr;
};

/// A progressive JPEG of more scans than this is refused: each scan walks the whole picture.
inline constexpr int max_jpeg_scans = 100;

inline constexpr std::size_t reason_size = 200;

/// Decode to RGBA 8 bits a channel. A side of 0 or more than `max_side` stops the decoder
/// after the header with `bad_size` (width and height set); other refusals write a sentence to
/// `why`. Never allocates more than the declared pixels (and the decoder's bounded state) need.
Status decode_png(const unsigned char* data, std::size_t size, std::uint32_t max_side, Picture* out,
                  char (&why)[reason_size]);
Status decode_jpeg(const unsigned char* data, std::size_t size, std::uint32_t max_side,
                   Picture* out, char (&why)[reason_size]);

}  // namespace loader::codecs
