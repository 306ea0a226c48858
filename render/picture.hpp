// Pictures read back from a framebuffer: RGBA8, top row first (as image files store them), and
// their PNG encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, top row first

  bool empty() const { return width <= 0 || height <= 0; }
};

/// The PNG file of a picture; the same picture always gives the same bytes.
std::vector<std::uint8_t> encode_png(const Picture& picture);

/// Writes a picture as a PNG file; false when the file cannot be written.
bool write_png(const Picture& picture, const std::string& path);

}  // namespace render
