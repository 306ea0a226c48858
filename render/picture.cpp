/*
 * Encodes a picture as PNG in memory through stb_image_write and saves those same bytes to disk.
 * An empty picture encodes to no bytes, which write_png reports as failure before it opens the
 * file.
 */
#include "render/picture.hpp"

#include <stb_image_write.h>

#include <fstream>

namespace render {

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  std::vector<std::uint8_t> out;
  if (picture.empty()) return out;
  // The callback appends, so the result is whole however many pieces arrive.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
      },
      &out, picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4);
  return out;
}

bool write_png(const Picture& picture, const std::string& path) {
  const std::vector<std::uint8_t> bytes = encode_png(picture);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace render
