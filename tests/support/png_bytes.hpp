// PNG files made in memory for tests: a picture of one colour, or a header alone that claims
// any size (stb_image reads the header before it decodes).
#pragma once

#include <stb_image_write.h>

#include <cstdint>
#include <vector>

namespace test {

inline std::vector<unsigned char> png_of(int width, int height, std::uint32_t rgba) {
  std::vector<unsigned char> pixels;
  for (int i = 0; i < width * height; ++i)
    for (int k = 0; k < 4; ++k) pixels.push_back(static_cast<unsigned char>(rgba >> (24 - 8 * k)));
  std::vector<unsigned char> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<unsigned char>*>(context);
        bytes.insert(bytes.end(), static_cast<unsigned char*>(data),
                     static_cast<unsigned char*>(data) + size);
      },
      &out, width, height, 4, pixels.data(), width * 4);
  return out;
}

/// The signature and header chunk of a PNG of that size, and no pixels.
inline std::vector<unsigned char> png_header(std::uint32_t width, std::uint32_t height) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {width, height})
    for (int k = 3; k >= 0; --k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
  for (int b : {8, 6, 0, 0, 0}) out.push_back(static_cast<unsigned char>(b));  // 8 bits, RGBA
  for (int k = 0; k < 4; ++k) out.push_back(0);  // CRC, which stb does not check
  return out;
}

}  // namespace test
