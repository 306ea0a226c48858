// The web build decodes through stb_image until libpng and libjpeg are built for it. Only files
// that passed the signature check get here, and a JPEG's scans are counted from its markers
// before stb sees it.
#ifdef __EMSCRIPTEN__
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "loader/readers/picture_codecs.hpp"

namespace loader::codecs {

namespace {

// The number of start-of-scan markers, walking the segments and the entropy-coded data
// between them; -1 when the markers run past the end of the file.
int jpeg_scans(const unsigned char* b, std::size_t size) {
  int scans = 0;
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (b[at] != 0xFF) return -1;
    const unsigned char marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD9) return scans;
    const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
    at += 2 + length;
    if (marker != 0xDA) continue;
    if (++scans > max_jpeg_scans) return scans;
    // Entropy-coded data ends at the first marker that is neither a stuffed 0 nor a restart.
    while (at + 1 < size &&
           !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
      ++at;
  }
  return scans;
}

Status decode_with_stb(const unsigned char* data, std::size_t size, std::uint32_t max_side,
                       Picture* out, char (&why)[reason_size]) {
  if (size > 0x7fffffff) {
    std::snprintf(why, reason_size, "the picture is too large to read");
    return Status::failed;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) {
    std::snprintf(why, reason_size, "the picture is damaged (%.150s)", stbi_failure_reason());
    return Status::failed;
  }
  out->width = static_cast<std::uint32_t>(w < 0 ? 0 : w);
  out->height = static_cast<std::uint32_t>(h < 0 ? 0 : h);
  if (out->width < 1 || out->width > max_side || out->height < 1 || out->height > max_side)
    return Status::bad_size;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) {
    std::snprintf(why, reason_size, "the picture is damaged (%.150s)", stbi_failure_reason());
    return Status::failed;
  }
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4u;
  out->rgba = static_cast<unsigned char*>(std::malloc(bytes));
  if (out->rgba) std::memcpy(out->rgba, pixels, bytes);
  stbi_image_free(pixels);
  if (!out->rgba) {
    std::snprintf(why, reason_size, "there is not enough memory to read the picture");
    return Status::failed;
  }
  return Status::ok;
}

}  // namespace

Status decode_png(const unsigned char* data, std::size_t size, std::uint32_t max_side, Picture* out,
                  char (&why)[reason_size]) {
  return decode_with_stb(data, size, max_side, out, why);
}

Status decode_jpeg(const unsigned char* data, std::size_t size, std::uint32_t max_side,
                   Picture* out, char (&why)[reason_size]) {
  if (jpeg_scans(data, size) > max_jpeg_scans) {
    std::snprintf(why, reason_size, "the picture has more than %d scans", max_jpeg_scans);
    return Status::failed;
  }
  return decode_with_stb(data, size, max_side, out, why);
}

}  // namespace loader::codecs
#endif
